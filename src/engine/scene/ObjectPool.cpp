#include "engine/scene/ObjectPool.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"

namespace engine {

struct ObjectPool::Shared {
  std::shared_ptr<const Template> tmpl;
  std::string name;
  GameObject* holder = nullptr;
  std::vector<GameObject*> inactive;
  std::vector<GameObject*> active;

  void Forget(GameObject* o) {
    std::erase(inactive, o);
    std::erase(active, o);
  }
};

namespace {
// Tells the pool when one of its instances is destroyed by someone else. (A destructor, not OnDestroy:
// a kept instance is inactive and may never have woken.)
class PoolMember : public Component {
 public:
  explicit PoolMember(std::weak_ptr<ObjectPool::Shared> pool) : pool_(std::move(pool)) {}
  ~PoolMember() override {
    if (auto pool = pool_.lock()) pool->Forget(Owner());
  }

 private:
  std::weak_ptr<ObjectPool::Shared> pool_;
};

// Tells the pool when its holder goes (a scene reset); the kept instances under it report themselves.
class PoolHolder : public Component {
 public:
  explicit PoolHolder(std::weak_ptr<ObjectPool::Shared> pool) : pool_(std::move(pool)) {}
  ~PoolHolder() override {
    if (auto pool = pool_.lock(); pool && pool->holder == Owner()) pool->holder = nullptr;
  }

 private:
  std::weak_ptr<ObjectPool::Shared> pool_;
};
}  // namespace

ObjectPool::ObjectPool(std::shared_ptr<const Template> tmpl, std::string name) : shared_(std::make_shared<Shared>()) {
  shared_->tmpl = std::move(tmpl);
  shared_->name = std::move(name);
}

ObjectPool::ObjectPool(std::function<GameObject*(GameObject*)> factory, std::string name)
    : ObjectPool(std::make_shared<FunctionTemplate>(std::move(factory)), std::move(name)) {}

ObjectPool::~ObjectPool() {
  // Instances that are out stay in the scene; their markers find the pool gone.
  if (shared_->holder) Destroy(shared_->holder);
}

GameObject* ObjectPool::Holder() {
  if (!shared_->holder || shared_->holder->IsDestroyed()) {
    shared_->holder = GameObject::Create(shared_->name);
    shared_->holder->SetActive(false);
    shared_->holder->AddComponent<PoolHolder>(shared_);
  }
  return shared_->holder;
}

GameObject* ObjectPool::Spawn(GameObject* parent) {
  auto& kept = shared_->inactive;
  while (!kept.empty()) {
    GameObject* o = kept.back();
    kept.pop_back();
    if (o->IsDestroyed()) continue;
    o->SetParent(parent);
    shared_->active.push_back(o);
    o->SetActive(true);
    return o;
  }
  GameObject* o = shared_->tmpl ? shared_->tmpl->Instantiate(parent) : nullptr;
  if (!o) {
    LogError("ObjectPool " + shared_->name + ": the template made no instance");
    return nullptr;
  }
  if (o->Parent() != parent) o->SetParent(parent);
  o->AddComponent<PoolMember>(shared_);
  shared_->active.push_back(o);
  o->SetActive(true);
  return o;
}

bool ObjectPool::Despawn(GameObject* instance) {
  if (!instance) return false;
  auto& out = shared_->active;
  auto it = std::find(out.begin(), out.end(), instance);
  if (it == out.end()) {
    LogWarning("ObjectPool " + shared_->name + ": refused to take back \"" + instance->Name() +
               "\", it is not one of its instances in use");
    return false;
  }
  out.erase(it);
  instance->SetActive(false);
  // Moved first: out from under a doomed parent it lives on, unless it was destroyed itself.
  instance->SetParent(Holder());
  if (instance->IsDestroyed()) return true;  // goes at the end of the frame; PoolMember forgets it
  shared_->inactive.push_back(instance);
  return true;
}

void ObjectPool::DespawnAll() {
  auto out = shared_->active;
  for (GameObject* o : out) Despawn(o);
}

void ObjectPool::Prewarm(int count) {
  for (int i = 0; i < count; ++i) {
    GameObject* o = shared_->tmpl ? shared_->tmpl->Instantiate(Holder()) : nullptr;
    if (!o) {
      LogError("ObjectPool " + shared_->name + ": the template made no instance");
      return;
    }
    if (o->Parent() != Holder()) o->SetParent(Holder());
    o->AddComponent<PoolMember>(shared_);
    o->SetActive(false);
    shared_->inactive.push_back(o);
  }
}

void ObjectPool::Clear() {
  auto kept = std::move(shared_->inactive);
  shared_->inactive.clear();
  for (GameObject* o : kept) Destroy(o);
  shared_->active.clear();
}

size_t ObjectPool::CountInactive() const { return shared_->inactive.size(); }
size_t ObjectPool::CountActive() const { return shared_->active.size(); }

}  // namespace engine
