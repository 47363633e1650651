#pragma once
// What the channel list needs of the main window's tree view: it mirrors channels, meters and
// their pages as nodes and moves the selection. The window implements it over its own tree; the
// list never sees a widget.

#include <QString>
#include <span>

/// A node of the tree. The list only passes these back to the tree that handed them out; each
/// tree decides what a node is.
class TChannelTreeNode;

/// A childless node added together with its parent: caption and image, no object.
struct TChannelTreeLeaf {
  QString text;
  int image;
};

class TChannelTree {
 public:
  virtual ~TChannelTree() = default;

  /// Appends a child to `parent` (a new root at the end when `parent` is null); the image serves
  /// as the selected image too.
  virtual TChannelTreeNode* AddChild(TChannelTreeNode* parent, const QString& text, int image, void* data) = 0;
  /// Appends a child with `leaves` as its children, in order: the same nodes as AddChild for the
  /// child and then for each leaf. A tree that can attach the whole subtree at once overrides it.
  virtual TChannelTreeNode* AddChildWithLeaves(TChannelTreeNode* parent, const QString& text, int image, void* data,
                                               std::span<const TChannelTreeLeaf> leaves) {
    TChannelTreeNode* node = AddChild(parent, text, image, data);
    for (const TChannelTreeLeaf& leaf : leaves) AddChild(node, leaf.text, leaf.image, nullptr);
    return node;
  }
  /// The first child of `parent`, the first root when `parent` is null; null when there is none.
  virtual TChannelTreeNode* FirstChild(TChannelTreeNode* parent) const = 0;
  /// The next node with the same parent; null after the last.
  virtual TChannelTreeNode* NextSibling(TChannelTreeNode* node) const = 0;
  /// Removes the node with all its descendants. A selected node that goes leaves no selection.
  virtual void Delete(TChannelTreeNode* node) = 0;
  /// The first node, in the tree's absolute order (depth first, parents before children), whose
  /// data equals `data`; null when none.
  virtual TChannelTreeNode* FindByData(const void* data) const = 0;
  virtual void* Data(TChannelTreeNode* node) const = 0;
  virtual void SetText(TChannelTreeNode* node, const QString& text) = 0;
  /// Sets the image and the selected image.
  virtual void SetImage(TChannelTreeNode* node, int image) = 0;
  /// Selects the node; the window's change handler runs before this returns.
  virtual void Select(TChannelTreeNode* node) = 0;

  /// From HoldInserts to the matching ReleaseInserts (holds nest), a tree may keep the nodes added
  /// under a node on the screen out of sight and show them together when the hold ends or when it
  /// is next asked about what lies under a node: every answer stays the same as without the hold.
  /// A view then takes the thousands of nodes read at start in a few inserts instead of one each.
  virtual void HoldInserts() {}
  virtual void ReleaseInserts() {}

  /// Holds a tree's inserts for a scope; nothing when there is no tree.
  class TInsertHold {
   public:
    explicit TInsertHold(TChannelTree* tree) : Tree(tree) {
      if (Tree != nullptr) Tree->HoldInserts();
    }
    ~TInsertHold() {
      if (Tree != nullptr) Tree->ReleaseInserts();
    }
    TInsertHold(const TInsertHold&) = delete;
    TInsertHold& operator=(const TInsertHold&) = delete;

   private:
    TChannelTree* Tree;
  };
};
