#pragma once
// The interface of link views: a link is set up between two node views and released back to its pool.
#include "timeline/graph/Configuration.h"

namespace Timeline3 {

class Node;

class ILink {
 public:
  virtual ~ILink() = default;
  virtual void Init(Node* parent, Node* child, int parentLinkIndex, int linkOrderIndex, float linkOrderMargin,
                    const Configuration& config) = 0;
  virtual void Release() = 0;
};

}  // namespace Timeline3
