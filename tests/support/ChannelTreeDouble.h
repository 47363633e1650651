#pragma once
// An in-memory tree for the channel list's tests: it keeps nodes with text, image and data,
// records every selection and runs the handler the test registers, as the main window's tree does.

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "model/ChannelTree.h"

namespace zovtest {

class TChannelTreeDouble final : public TChannelTree {
 public:
  /// Called by Select, like the window's change handler.
  std::function<void(TChannelTreeNode*)> OnChange;

  TChannelTreeDouble();
  ~TChannelTreeDouble() override;

  TChannelTreeNode* AddChild(TChannelTreeNode* parent, const QString& text, int image, void* data) override;
  TChannelTreeNode* FirstChild(TChannelTreeNode* parent) const override;
  TChannelTreeNode* NextSibling(TChannelTreeNode* node) const override;
  void Delete(TChannelTreeNode* node) override;
  TChannelTreeNode* FindByData(const void* data) const override;
  void* Data(TChannelTreeNode* node) const override;
  void SetText(TChannelTreeNode* node, const QString& text) override;
  void SetImage(TChannelTreeNode* node, int image) override;
  void Select(TChannelTreeNode* node) override;

  // ---- Inspection. ----
  QString Text(TChannelTreeNode* node) const;
  int Image(TChannelTreeNode* node) const;
  int SelectedImage(TChannelTreeNode* node) const;
  TChannelTreeNode* Parent(TChannelTreeNode* node) const;
  /// Child `index` of `parent` (of the roots when null); null when out of range.
  TChannelTreeNode* Child(TChannelTreeNode* parent, int index) const;
  int ChildCount(TChannelTreeNode* parent) const;
  /// Root 0, its children 1 and so on.
  int Level(TChannelTreeNode* node) const;
  /// Position among the parent's children.
  int Index(TChannelTreeNode* node) const;
  TChannelTreeNode* Selected() const { return selected_; }
  /// Every node ever selected, oldest first (a node since deleted stays as a dangling value).
  const std::vector<TChannelTreeNode*>& Selections() const { return selections_; }
  /// Every node that a change handler call was made for, oldest first.
  const std::vector<TChannelTreeNode*>& HandlerCalls() const { return handlerCalls_; }
  /// Number of nodes in the whole tree.
  int NodeCount() const;
  /// True when `node` is a live node of this tree.
  bool Contains(const TChannelTreeNode* node) const;

 private:
  struct TNode;
  using TChildren = std::vector<std::unique_ptr<TNode>>;
  TNode* NodeOf(TChannelTreeNode* node) const;
  TChildren& ChildrenOf(TNode* parent);
  const TChildren& ChildrenOf(TNode* parent) const;

  TChildren roots_;
  TChannelTreeNode* selected_ = nullptr;
  std::vector<TChannelTreeNode*> selections_;
  std::vector<TChannelTreeNode*> handlerCalls_;
};

}  // namespace zovtest
