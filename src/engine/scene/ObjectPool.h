#pragma once
// Object pools: instances of a template are spawned under a parent and given back to be reused. A given-back
// instance is deactivated and kept under the pool's own (inactive) holder object.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

// Something that can make a new object tree under a parent (a JSON scene file, a factory in code).
class Template {
 public:
  virtual ~Template() = default;
  // A new instance, child of `parent` (nullptr: top level); nullptr on failure.
  virtual GameObject* Instantiate(GameObject* parent) const = 0;
};

class FunctionTemplate : public Template {
 public:
  explicit FunctionTemplate(std::function<GameObject*(GameObject*)> factory) : factory_(std::move(factory)) {}
  GameObject* Instantiate(GameObject* parent) const override { return factory_ ? factory_(parent) : nullptr; }

 private:
  std::function<GameObject*(GameObject*)> factory_;
};

class ObjectPool {
 public:
  explicit ObjectPool(std::shared_ptr<const Template> tmpl, std::string name = "Pool");
  explicit ObjectPool(std::function<GameObject*(GameObject*)> factory, std::string name = "Pool");
  ~ObjectPool();
  ObjectPool(const ObjectPool&) = delete;
  ObjectPool& operator=(const ObjectPool&) = delete;

  // A reused or new instance, active, last child of `parent`. nullptr when the template fails (logged).
  GameObject* Spawn(GameObject* parent);
  // Gives an instance back: deactivated and moved under the pool's holder. An object that this pool did
  // not spawn, or one already given back, is refused (logged) and returns false.
  bool Despawn(GameObject* instance);
  // Gives back every instance that is out.
  void DespawnAll();
  // Makes instances ahead of need, kept in the pool.
  void Prewarm(int count);
  // Destroys the instances kept in the pool (those out stay where they are, no longer tracked).
  void Clear();

  size_t CountInactive() const;
  size_t CountActive() const;
  // The inactive holder object of the given-back instances (made on first use).
  GameObject* Holder();

  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
};

}  // namespace engine
