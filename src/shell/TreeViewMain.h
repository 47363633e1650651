#pragma once
// The main window's tree of channels and meters. Each node carries its channel or meter object
// (none for roots and pages) and an image index, kept in item data roles and drawn as small
// coloured glyphs. The channel list reaches it through TChannelTree; the main window reacts to
// its selection through OnChange.
//
// Selection changes reach OnChange once per change, after Qt has finished the user's click or
// key: a handler that selects another node itself (the channel root hands the selection on to
// its first child) never fights Qt's own selection step.

#include <QList>
#include <QTreeWidget>
#include <functional>
#include <utility>
#include <vector>

#include "model/ChannelTree.h"

class TTreeViewMain final : public QTreeWidget, public TChannelTree {
  Q_OBJECT

 public:
  /// The node's object (a channel or a meter) as quintptr; 0 for none.
  static constexpr int DataRole = Qt::UserRole;
  /// The image index shown when the node is not selected.
  static constexpr int ImageRole = Qt::UserRole + 1;
  /// The image index shown while the node is selected.
  static constexpr int SelectedImageRole = Qt::UserRole + 2;

  explicit TTreeViewMain(QWidget* parent = nullptr);
  ~TTreeViewMain() override;

  /// The window's change handler: the node now selected (null when none).
  std::function<void(QTreeWidgetItem*)> OnChange;
  /// Every key pressed on the tree, after the tree's own handling.
  std::function<void(int key)> OnKeyDown;
  /// Every mouse button pressed on the tree, after the tree's own handling; the point is in
  /// viewport coordinates.
  std::function<void(Qt::MouseButton button, QPoint position)> OnMouseDown;

  // ---- TChannelTree ----
  TChannelTreeNode* AddChild(TChannelTreeNode* parent, const QString& text, int image, void* data) override;
  TChannelTreeNode* AddChildWithLeaves(TChannelTreeNode* parent, const QString& text, int image, void* data,
                                       std::span<const TChannelTreeLeaf> leaves) override;
  TChannelTreeNode* FirstChild(TChannelTreeNode* parent) const override;
  TChannelTreeNode* NextSibling(TChannelTreeNode* node) const override;
  void Delete(TChannelTreeNode* node) override;
  TChannelTreeNode* FindByData(const void* data) const override;
  void* Data(TChannelTreeNode* node) const override;
  void SetText(TChannelTreeNode* node, const QString& text) override;
  void SetImage(TChannelTreeNode* node, int image) override;
  void Select(TChannelTreeNode* node) override;
  void HoldInserts() override;
  void ReleaseInserts() override;

  static QTreeWidgetItem* Item(TChannelTreeNode* node);
  static TChannelTreeNode* Node(QTreeWidgetItem* item);

  // ---- Node queries. ----
  static void* ItemData(const QTreeWidgetItem* item);
  /// The depth of a meter's node: root, channel, meter.
  static constexpr int MeterLevel = 2;
  /// Depth: 0 for a root.
  static int Level(const QTreeWidgetItem* item);
  /// Position among its siblings (the roots for a root).
  int Index(const QTreeWidgetItem* item) const;
  /// Position in the whole tree counted depth first, parents before children.
  int AbsoluteIndex(const QTreeWidgetItem* item) const;
  /// The node at that pre-order position; null past the end. One walk of the tree per call: a
  /// visit of every node goes through FindInOrder instead.
  QTreeWidgetItem* ItemAtAbsoluteIndex(int index) const;
  /// The first node in pre-order for which `wanted` is true; null when none. A `wanted` that
  /// is never true visits every node once.
  QTreeWidgetItem* FindInOrder(const std::function<bool(const QTreeWidgetItem*)>& wanted) const;
  /// Its ancestor at `level` or less: the node itself when it is that high already.
  static QTreeWidgetItem* AncestorAtLevel(QTreeWidgetItem* item, int level);
  static int Image(const QTreeWidgetItem* item);
  static int SelectedImage(const QTreeWidgetItem* item);
  /// Sets only the image shown when the node is not selected.
  void SetItemImage(QTreeWidgetItem* item, int image);
  void SetItemImages(QTreeWidgetItem* item, int image, int selectedImage);

  // ---- Selection. ----
  /// Selects the item alone (null: no selection) and runs the change handler before returning.
  void SelectItem(QTreeWidgetItem* item);
  /// Clears the selection without running the change handler.
  void ClearSelectionQuietly();
  int SelectedCount() const;
  bool MultiSelect() const;
  /// Switches multi-selection; switching it off keeps only the current node selected.
  void SetMultiSelect(bool on);
  /// The point under the middle of the item's row, on its lower edge, in viewport coordinates.
  QPoint MenuPointOf(const QTreeWidgetItem* item) const;

  /// The glyph drawn for an image index.
  static QIcon ImageIcon(int image, int selectedImage);

 protected:
  bool viewportEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  struct TState {
    QTreeWidgetItem* current = nullptr;
    int selected = 0;
    bool operator==(const TState&) const = default;
  };
  /// Holds selection changes back while Qt works through one input event or while code moves
  /// the selection, and runs the handler once afterwards.
  class TDeferScope;

  void SelectionMoved();
  void RunHandler(QTreeWidgetItem* item);
  TState State() const;
  /// Puts the held nodes into the view, each parent's in one insert.
  void ShowHeld() const;

  int DeferDepth = 0;
  bool Pending = false;
  TState LastHandled;
  int InsertHolds = 0;
  /// Nodes added under nodes in the view while inserts are held, in the order added; a parent
  /// appears once per run of adds under it. Showing them changes no answer the tree gives, so the
  /// queries that must see them show them first, const as they are.
  mutable std::vector<std::pair<QTreeWidgetItem*, QList<QTreeWidgetItem*>>> Held;
};
