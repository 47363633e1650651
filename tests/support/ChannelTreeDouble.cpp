#include "ChannelTreeDouble.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace zovtest {

struct TChannelTreeDouble::TNode {
  QString text;
  int image = 0;
  int selectedImage = 0;
  void* data = nullptr;
  TNode* parent = nullptr;
  TChildren children;
};

namespace {

// The seam's node type is opaque: this tree's handles are its own nodes.
template <class N>
TChannelTreeNode* Handle(N* node) {
  return reinterpret_cast<TChannelTreeNode*>(node);
}

}  // namespace

TChannelTreeDouble::TChannelTreeDouble() = default;
TChannelTreeDouble::~TChannelTreeDouble() = default;

TChannelTreeDouble::TNode* TChannelTreeDouble::NodeOf(TChannelTreeNode* node) const {
  if (node != nullptr && !Contains(node)) ADD_FAILURE() << "node not in the tree";
  return reinterpret_cast<TNode*>(node);
}

TChannelTreeDouble::TChildren& TChannelTreeDouble::ChildrenOf(TNode* parent) {
  return parent == nullptr ? roots_ : parent->children;
}

const TChannelTreeDouble::TChildren& TChannelTreeDouble::ChildrenOf(TNode* parent) const {
  return parent == nullptr ? roots_ : parent->children;
}

TChannelTreeNode* TChannelTreeDouble::AddChild(TChannelTreeNode* parent, const QString& text, int image,
                                               void* data) {
  TNode* p = NodeOf(parent);
  auto node = std::make_unique<TNode>();
  node->text = text;
  node->image = image;
  node->selectedImage = image;
  node->data = data;
  node->parent = p;
  TNode* raw = node.get();
  ChildrenOf(p).push_back(std::move(node));
  return Handle(raw);
}

TChannelTreeNode* TChannelTreeDouble::FirstChild(TChannelTreeNode* parent) const {
  return Child(parent, 0);
}

TChannelTreeNode* TChannelTreeDouble::NextSibling(TChannelTreeNode* node) const {
  TNode* n = NodeOf(node);
  if (n == nullptr) return nullptr;
  return Child(Handle(n->parent), Index(node) + 1);
}

void TChannelTreeDouble::Delete(TChannelTreeNode* node) {
  TNode* n = NodeOf(node);
  if (n == nullptr) return;
  // A selection inside the removed subtree goes with it.
  for (TNode* s = reinterpret_cast<TNode*>(selected_); s != nullptr; s = s->parent) {
    if (s == n) {
      selected_ = nullptr;
      break;
    }
  }
  TChildren& siblings = ChildrenOf(n->parent);
  siblings.erase(siblings.begin() + Index(node));
}

TChannelTreeNode* TChannelTreeDouble::FindByData(const void* data) const {
  std::function<TNode*(const TChildren&)> find = [&](const TChildren& nodes) -> TNode* {
    for (const auto& n : nodes) {
      if (n->data == data) return n.get();
      if (TNode* hit = find(n->children)) return hit;
    }
    return nullptr;
  };
  return Handle(find(roots_));
}

void* TChannelTreeDouble::Data(TChannelTreeNode* node) const { return NodeOf(node)->data; }

void TChannelTreeDouble::SetText(TChannelTreeNode* node, const QString& text) { NodeOf(node)->text = text; }

void TChannelTreeDouble::SetImage(TChannelTreeNode* node, int image) {
  TNode* n = NodeOf(node);
  n->image = image;
  n->selectedImage = image;
}

void TChannelTreeDouble::Select(TChannelTreeNode* node) {
  NodeOf(node);
  selected_ = node;
  selections_.push_back(node);
  handlerCalls_.push_back(node);
  if (OnChange) OnChange(node);
}

QString TChannelTreeDouble::Text(TChannelTreeNode* node) const { return NodeOf(node)->text; }
int TChannelTreeDouble::Image(TChannelTreeNode* node) const { return NodeOf(node)->image; }
int TChannelTreeDouble::SelectedImage(TChannelTreeNode* node) const { return NodeOf(node)->selectedImage; }
TChannelTreeNode* TChannelTreeDouble::Parent(TChannelTreeNode* node) const { return Handle(NodeOf(node)->parent); }

TChannelTreeNode* TChannelTreeDouble::Child(TChannelTreeNode* parent, int index) const {
  const TChildren& children = ChildrenOf(NodeOf(parent));
  if (index < 0 || index >= static_cast<int>(children.size())) return nullptr;
  return Handle(children[static_cast<std::size_t>(index)].get());
}

int TChannelTreeDouble::ChildCount(TChannelTreeNode* parent) const {
  return static_cast<int>(ChildrenOf(NodeOf(parent)).size());
}

int TChannelTreeDouble::Level(TChannelTreeNode* node) const {
  int level = 0;
  for (TNode* n = NodeOf(node)->parent; n != nullptr; n = n->parent) ++level;
  return level;
}

int TChannelTreeDouble::Index(TChannelTreeNode* node) const {
  TNode* n = reinterpret_cast<TNode*>(node);
  const TChildren& siblings = ChildrenOf(n->parent);
  auto it = std::find_if(siblings.begin(), siblings.end(), [n](const auto& s) { return s.get() == n; });
  return static_cast<int>(it - siblings.begin());
}

int TChannelTreeDouble::NodeCount() const {
  std::function<int(const TChildren&)> count = [&](const TChildren& nodes) {
    int total = 0;
    for (const auto& n : nodes) total += 1 + count(n->children);
    return total;
  };
  return count(roots_);
}

bool TChannelTreeDouble::Contains(const TChannelTreeNode* node) const {
  std::function<bool(const TChildren&)> find = [&](const TChildren& nodes) {
    for (const auto& n : nodes) {
      if (Handle(n.get()) == node || find(n->children)) return true;
    }
    return false;
  };
  return find(roots_);
}

}  // namespace zovtest
