#include "shell/TreeViewMain.h"

#include <QContextMenuEvent>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QList>
#include <QMouseEvent>
#include <QtAlgorithms>
#include <QPainter>
#include <QPixmap>
#include <utility>
#include <vector>

#include "platform/HugePagePool.h"
#include "platform/KeptItemDelegate.h"

class TTreeViewMain::TDeferScope {
 public:
  explicit TDeferScope(TTreeViewMain& tree) : Tree(tree) { ++Tree.DeferDepth; }
  ~TDeferScope() { --Tree.DeferDepth; }
  TDeferScope(const TDeferScope&) = delete;
  TDeferScope& operator=(const TDeferScope&) = delete;

 private:
  TTreeViewMain& Tree;
};

namespace {

constexpr int GlyphSize = 16;

/// The colour of an image index: fixed ones for the images the tree uses, a spread of hues for
/// the rest, so that every index is told apart.
QColor GlyphColour(int image) {
  switch (image) {
    case 0:
      return QColor(0x2e, 0x6d, 0xb4);  // channel root
    case 2:
      return QColor(0x9a, 0x9a, 0x9a);  // closed channel
    case 3:
      return QColor(0x2f, 0xa8, 0x4f);  // open channel
    case 8:
      return QColor(0x8e, 0x44, 0xad);  // bench root
    case 9:
      return QColor(0xe6, 0x9b, 0x1e);  // meter clicked before
    case 25:
      return QColor(0xd9, 0x53, 0x2b);  // meter
    default:
      return QColor::fromHsv((image * 47) % 360, 170, 200);
  }
}

QPixmap Glyph(int image) {
  static QHash<int, QPixmap> cache;
  auto found = cache.constFind(image);
  if (found != cache.constEnd()) return *found;
  QPixmap pixmap(GlyphSize, GlyphSize);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor colour = GlyphColour(image);
  painter.setPen(colour.darker(160));
  painter.setBrush(colour);
  painter.drawRoundedRect(QRectF(1.5, 1.5, GlyphSize - 3, GlyphSize - 3), 3, 3);
  painter.end();
  cache.insert(image, pixmap);
  return pixmap;
}

/// A node of the tree. Its text, object and image indices are fields rather than entries of the
/// item's per-role lists, and its icon follows from the images: a large installation has ninety
/// thousand nodes, and the stored roles plus an icon each cost several allocations per node at
/// start and as many frees at close (a page's text is shared with the page table, so its node
/// allocates nothing beside itself). The nodes come from a pool of huge-page blocks. Every role
/// reads as it would from a plain item.
class TTreeViewMainNode final : public QTreeWidgetItem, public THugePagePooled<TTreeViewMainNode> {
 public:
  static constexpr int NodeType = QTreeWidgetItem::UserType + 1;

  TTreeViewMainNode(const QString& text, void* object, int image)
      : QTreeWidgetItem(NodeType),
        Text(text),
        Object(reinterpret_cast<quintptr>(object)),
        Image(image),
        SelectedImage(image) {}

  static TTreeViewMainNode* Of(QTreeWidgetItem* item) {
    return item != nullptr && item->type() == NodeType ? static_cast<TTreeViewMainNode*>(item) : nullptr;
  }

  QVariant data(int column, int role) const override {
    if (column == 0) {
      switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
          return Text;
        case TTreeViewMain::DataRole:
          return QVariant::fromValue(Object);
        case TTreeViewMain::ImageRole:
          return Image;
        case TTreeViewMain::SelectedImageRole:
          return SelectedImage;
        case Qt::DecorationRole:
          return TTreeViewMain::ImageIcon(Image, SelectedImage);
        default:
          break;
      }
    }
    return QTreeWidgetItem::data(column, role);
  }

  void setData(int column, int role, const QVariant& value) override {
    if (column == 0) {
      switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
          if (value.toString() == Text) return;
          Text = value.toString();
          emitDataChanged();
          return;
        case TTreeViewMain::DataRole:
          Object = value.value<quintptr>();
          emitDataChanged();
          return;
        case TTreeViewMain::ImageRole:
          SetImages(value.toInt(), SelectedImage);
          return;
        case TTreeViewMain::SelectedImageRole:
          SetImages(Image, value.toInt());
          return;
        default:
          break;
      }
    }
    QTreeWidgetItem::setData(column, role, value);
  }

  /// Both images and so the icon, with one change notice.
  void SetImages(int image, int selectedImage) {
    if (image == Image && selectedImage == SelectedImage) return;
    Image = image;
    SelectedImage = selectedImage;
    emitDataChanged();
  }

 private:
  QString Text;
  quintptr Object;
  int Image;
  int SelectedImage;
};

}  // namespace

TTreeViewMain::TTreeViewMain(QWidget* parent) : QTreeWidget(parent) {
  setObjectName(QStringLiteral("TreeViewMain"));
  setColumnCount(1);
  header()->hide();
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setIconSize(QSize(GlyphSize, GlyphSize));
  // Every row is one glyph and one line of text: the view need not measure each row.
  setUniformRowHeights(true);
  // A click from node to node draws the row it leaves and the row it selects, and a click back the
  // same two rows again: their pictures are kept.
  setItemDelegate(new TKeptItemDelegate(this));
  // The selection stays drawn as selected while another control has the focus.
  QPalette colours = palette();
  colours.setColor(QPalette::Inactive, QPalette::Highlight,
                   colours.color(QPalette::Active, QPalette::Highlight));
  colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
                   colours.color(QPalette::Active, QPalette::HighlightedText));
  setPalette(colours);
  connect(this, &QTreeWidget::currentItemChanged, this, [this] { SelectionMoved(); });
  connect(this, &QTreeWidget::itemSelectionChanged, this, [this] { SelectionMoved(); });
}

TTreeViewMain::~TTreeViewMain() {
  // Items go with the widget; nothing may react to that.
  OnChange = nullptr;
  disconnect(this, nullptr, this, nullptr);
  // Nodes still held are the widget's too, though out of its view.
  for (auto& [owner, items] : Held) qDeleteAll(items);
}

QTreeWidgetItem* TTreeViewMain::Item(TChannelTreeNode* node) {
  return reinterpret_cast<QTreeWidgetItem*>(node);
}

TChannelTreeNode* TTreeViewMain::Node(QTreeWidgetItem* item) {
  return reinterpret_cast<TChannelTreeNode*>(item);
}

TChannelTreeNode* TTreeViewMain::AddChild(TChannelTreeNode* parent, const QString& text, int image,
                                          void* data) {
  return AddChildWithLeaves(parent, text, image, data, {});
}

TChannelTreeNode* TTreeViewMain::AddChildWithLeaves(TChannelTreeNode* parent, const QString& text, int image,
                                                    void* data, std::span<const TChannelTreeLeaf> leaves) {
  // The leaves go onto the item while it is detached, where an append is a plain list append; the
  // view then takes the whole subtree in one insert instead of one insert and notice per node.
  auto* item = new TTreeViewMainNode(text, data, image);
  for (const TChannelTreeLeaf& leaf : leaves)
    item->addChild(new TTreeViewMainNode(leaf.text, nullptr, leaf.image));
  QTreeWidgetItem* owner = Item(parent);
  if (InsertHolds > 0 && owner != nullptr && owner->treeWidget() == this) {
    if (Held.empty() || Held.back().first != owner) Held.emplace_back(owner, QList<QTreeWidgetItem*>());
    Held.back().second.append(item);
    return Node(item);
  }
  TDeferScope defer(*this);
  if (owner != nullptr)
    owner->addChild(item);
  else
    addTopLevelItem(item);
  return Node(item);
}

void TTreeViewMain::HoldInserts() {
  ++InsertHolds;
}

void TTreeViewMain::ReleaseInserts() {
  if (--InsertHolds == 0) ShowHeld();
}

void TTreeViewMain::ShowHeld() const {
  if (Held.empty()) return;
  // Adds append, so each parent's held nodes follow its children in the view in the order added.
  TDeferScope defer(const_cast<TTreeViewMain&>(*this));
  for (auto& [owner, items] : std::exchange(Held, {})) owner->addChildren(items);
}

TChannelTreeNode* TTreeViewMain::FirstChild(TChannelTreeNode* parent) const {
  if (QTreeWidgetItem* owner = Item(parent)) {
    ShowHeld();
    return Node(owner->childCount() > 0 ? owner->child(0) : nullptr);
  }
  // Roots are never held: they are added straight to the view.
  return Node(topLevelItemCount() > 0 ? topLevelItem(0) : nullptr);
}

TChannelTreeNode* TTreeViewMain::NextSibling(TChannelTreeNode* node) const {
  QTreeWidgetItem* item = Item(node);
  if (item == nullptr) return nullptr;
  ShowHeld();
  if (QTreeWidgetItem* owner = item->parent()) return Node(owner->child(owner->indexOfChild(item) + 1));
  return Node(topLevelItem(indexOfTopLevelItem(item) + 1));
}

void TTreeViewMain::Delete(TChannelTreeNode* node) {
  QTreeWidgetItem* item = Item(node);
  if (item == nullptr) return;
  ShowHeld();
  {
    TDeferScope defer(*this);
    const bool selectionGoes = [&] {
      for (QTreeWidgetItem* at = currentItem(); at != nullptr; at = at->parent())
        if (at == item) return true;
      return false;
    }();
    if (selectionGoes) {
      setCurrentItem(nullptr);
      clearSelection();
    }
    delete item;
  }
  // A deletion runs no handler: whoever deletes selects anew.
  Pending = false;
  LastHandled = State();
}

TChannelTreeNode* TTreeViewMain::FindByData(const void* data) const {
  ShowHeld();
  return Node(FindInOrder([data](const QTreeWidgetItem* each) { return ItemData(each) == data; }));
}

QTreeWidgetItem* TTreeViewMain::FindInOrder(const std::function<bool(const QTreeWidgetItem*)>& wanted) const {
  // Depth first, parents before children; stops at the first hit.
  std::vector<QTreeWidgetItem*> pending;
  for (int i = topLevelItemCount() - 1; i >= 0; --i) pending.push_back(topLevelItem(i));
  while (!pending.empty()) {
    QTreeWidgetItem* item = pending.back();
    pending.pop_back();
    if (wanted(item)) return item;
    for (int i = item->childCount() - 1; i >= 0; --i) pending.push_back(item->child(i));
  }
  return nullptr;
}

void* TTreeViewMain::Data(TChannelTreeNode* node) const {
  return ItemData(Item(node));
}

void TTreeViewMain::SetText(TChannelTreeNode* node, const QString& text) {
  if (QTreeWidgetItem* item = Item(node)) item->setText(0, text);
}

void TTreeViewMain::SetImage(TChannelTreeNode* node, int image) {
  if (QTreeWidgetItem* item = Item(node)) SetItemImages(item, image, image);
}

void TTreeViewMain::Select(TChannelTreeNode* node) {
  ShowHeld();
  SelectItem(Item(node));
}

void* TTreeViewMain::ItemData(const QTreeWidgetItem* item) {
  if (item == nullptr) return nullptr;
  return reinterpret_cast<void*>(item->data(0, DataRole).value<quintptr>());
}

int TTreeViewMain::Level(const QTreeWidgetItem* item) {
  int level = 0;
  for (const QTreeWidgetItem* at = item != nullptr ? item->parent() : nullptr; at != nullptr;
       at = at->parent())
    ++level;
  return level;
}

int TTreeViewMain::Index(const QTreeWidgetItem* item) const {
  if (item == nullptr) return -1;
  if (const QTreeWidgetItem* owner = item->parent())
    return owner->indexOfChild(const_cast<QTreeWidgetItem*>(item));
  return indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item));
}

int TTreeViewMain::AbsoluteIndex(const QTreeWidgetItem* item) const {
  int position = 0;
  const QTreeWidgetItem* found = FindInOrder([&](const QTreeWidgetItem* each) {
    if (each == item) return true;
    ++position;
    return false;
  });
  return found != nullptr ? position : -1;
}

QTreeWidgetItem* TTreeViewMain::ItemAtAbsoluteIndex(int index) const {
  if (index < 0) return nullptr;
  int position = 0;
  return FindInOrder([&](const QTreeWidgetItem*) { return position++ == index; });
}

QTreeWidgetItem* TTreeViewMain::AncestorAtLevel(QTreeWidgetItem* item, int level) {
  for (int depth = Level(item); item != nullptr && depth > level; --depth) item = item->parent();
  return item;
}

int TTreeViewMain::Image(const QTreeWidgetItem* item) {
  return item->data(0, ImageRole).toInt();
}

int TTreeViewMain::SelectedImage(const QTreeWidgetItem* item) {
  return item->data(0, SelectedImageRole).toInt();
}

void TTreeViewMain::SetItemImage(QTreeWidgetItem* item, int image) {
  SetItemImages(item, image, SelectedImage(item));
}

void TTreeViewMain::SetItemImages(QTreeWidgetItem* item, int image, int selectedImage) {
  if (TTreeViewMainNode* node = TTreeViewMainNode::Of(item)) {
    node->SetImages(image, selectedImage);
    return;
  }
  item->setData(0, ImageRole, image);
  item->setData(0, SelectedImageRole, selectedImage);
  item->setIcon(0, ImageIcon(image, selectedImage));
}

QIcon TTreeViewMain::ImageIcon(int image, int selectedImage) {
  // A large installation has ninety thousand nodes over a handful of image pairs: each pair's icon
  // is made once and shared, instead of an icon engine with two pixmap entries for every node.
  static QHash<std::pair<int, int>, QIcon> icons;
  const std::pair<int, int> key{image, selectedImage};
  auto found = icons.constFind(key);
  if (found != icons.constEnd()) return *found;
  QIcon icon;
  icon.addPixmap(Glyph(image), QIcon::Normal);
  icon.addPixmap(Glyph(selectedImage), QIcon::Selected);
  icons.insert(key, icon);
  return icon;
}

void TTreeViewMain::SelectItem(QTreeWidgetItem* item) {
  {
    TDeferScope defer(*this);
    if (item == nullptr) {
      setCurrentItem(nullptr);
      clearSelection();
    } else {
      setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect);
    }
  }
  Pending = false;
  RunHandler(item);
}

void TTreeViewMain::ClearSelectionQuietly() {
  {
    TDeferScope defer(*this);
    setCurrentItem(nullptr);
    clearSelection();
  }
  Pending = false;
  LastHandled = State();
}

int TTreeViewMain::SelectedCount() const {
  return static_cast<int>(selectionModel()->selectedRows().size());
}

bool TTreeViewMain::MultiSelect() const {
  return selectionMode() == QAbstractItemView::ExtendedSelection;
}

void TTreeViewMain::SetMultiSelect(bool on) {
  if (MultiSelect() == on) return;
  TDeferScope defer(*this);
  setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
  if (!on && SelectedCount() > 1) {
    QTreeWidgetItem* keep = currentItem();
    clearSelection();
    if (keep != nullptr) keep->setSelected(true);
  }
  // The handler that switched the mode sees the selection as it leaves it.
  Pending = false;
  LastHandled = State();
}

QPoint TTreeViewMain::MenuPointOf(const QTreeWidgetItem* item) const {
  const QRect row = visualItemRect(item);
  // The full row: from the viewport's left edge across its whole width.
  return QPoint(viewport()->width() / 2, row.bottom());
}

bool TTreeViewMain::viewportEvent(QEvent* event) {
  bool handled = false;
  {
    TDeferScope defer(*this);
    handled = QTreeWidget::viewportEvent(event);
  }
  if (DeferDepth == 0 && Pending) {
    Pending = false;
    if (State() != LastHandled) RunHandler(currentItem());
  }
  if (event->type() == QEvent::MouseButtonPress && OnMouseDown) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    OnMouseDown(mouse->button(), mouse->position().toPoint());
  }
  return handled;
}

void TTreeViewMain::keyPressEvent(QKeyEvent* event) {
  {
    TDeferScope defer(*this);
    QTreeWidget::keyPressEvent(event);
  }
  if (DeferDepth == 0 && Pending) {
    Pending = false;
    if (State() != LastHandled) RunHandler(currentItem());
  }
  if (OnKeyDown) OnKeyDown(event->key());
}

void TTreeViewMain::contextMenuEvent(QContextMenuEvent* event) {
  // The menu key and the right button already popped the menu up; the platform's own context
  // menu request stops here.
  event->accept();
}

void TTreeViewMain::SelectionMoved() {
  if (DeferDepth > 0) {
    Pending = true;
    return;
  }
  if (State() != LastHandled) RunHandler(currentItem());
}

void TTreeViewMain::RunHandler(QTreeWidgetItem* item) {
  if (OnChange) OnChange(item);
  LastHandled = State();
}

TTreeViewMain::TState TTreeViewMain::State() const {
  return TState{currentItem(), SelectedCount()};
}
