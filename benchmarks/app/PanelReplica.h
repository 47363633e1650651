#pragma once
// The floor of a click that changes the panel beside the tree: plain Qt widgets standing for every
// widget of a panel of the program, recursively (their kinds, texts, fonts and places) in a scroll
// area of the same size, built before the clicks. A click on the floor's tree shows one such replica
// in place of another, or shows, hides, moves and rewrites the widgets of one replica as the
// program's panel does between two of its looks: the least a toolkit must draw for what the user
// sees change. A label, a line edit, a button and a table are replicated as such; any other widget as
// a picture of what it draws itself (a group box's frame, a tab widget's frame, a chart), with
// replicas of its own child widgets over it.

#include <QAbstractButton>
#include <QFont>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRect>
#include <QScrollArea>
#include <QScrollBar>
#include <QString>
#include <QTableWidget>
#include <QWidget>
#include <map>
#include <utility>
#include <vector>

#include "shell/ScrollWindow.h"

/// One widget of a panel as the user sees it, with its child widgets.
struct TControlLook {
  enum TKind { Picture, Label, Edit, Button, Table } kind = Picture;
  QString name;  // its object name; an unnamed one its order among its parent's children
  QRect place;   // in its parent
  bool shown = false;
  QString text;
  QFont font;
  bool framed = true;
  int rows = 0, columns = 0;
  std::map<std::pair<int, int>, QString> cells;
  QPixmap picture;
  std::vector<TControlLook> children;
};

/// A panel as the user sees it: where it stands in its window, its scroll area and its client's
/// look.
struct TPanelLook {
  QRect place;
  int horizontal = 0, vertical = 0;
  TControlLook client;
};

/// What the widget draws itself, without its children.
inline QPixmap OwnPicture(QWidget& widget) {
  QPixmap picture(widget.size());
  picture.fill(Qt::transparent);
  widget.render(&picture, QPoint(), QRegion(), QWidget::DrawWindowBackground);
  return picture;
}

inline TControlLook LookOf(QWidget& control, const QString& name) {
  TControlLook look;
  look.name = name;
  look.place = control.geometry();
  look.shown = control.isVisibleTo(control.parentWidget());
  look.font = control.font();
  if (const auto* label = qobject_cast<const QLabel*>(&control)) {
    look.kind = TControlLook::Label;
    look.text = label->text();
    return look;
  }
  if (const auto* edit = qobject_cast<const QLineEdit*>(&control)) {
    look.kind = TControlLook::Edit;
    look.text = edit->text();
    look.framed = edit->hasFrame();
    return look;
  }
  if (const auto* button = qobject_cast<const QAbstractButton*>(&control)) {
    look.kind = TControlLook::Button;
    look.text = button->text();
    return look;
  }
  if (const auto* table = qobject_cast<const QTableWidget*>(&control)) {
    look.kind = TControlLook::Table;
    look.rows = table->rowCount();
    look.columns = table->columnCount();
    for (int r = 0; r < look.rows; ++r)
      for (int c = 0; c < look.columns; ++c)
        if (const QTableWidgetItem* item = table->item(r, c)) look.cells[{r, c}] = item->text();
    return look;
  }
  if (look.shown && control.isVisible()) look.picture = OwnPicture(control);
  int unnamed = 0;
  for (QWidget* child : control.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->isWindow()) continue;
    const QString childName = child->objectName().isEmpty() ? QString::number(unnamed++) : child->objectName();
    look.children.push_back(LookOf(*child, childName));
  }
  return look;
}

/// The look of `panel` (shown in `window`) now.
inline TPanelLook LookOf(QWidget& panel, const QWidget& window) {
  TPanelLook look;
  look.place = QRect(panel.mapTo(&window, QPoint(0, 0)), panel.size());
  QWidget* client = &panel;
  if (auto* scrolled = qobject_cast<TScrollWindow*>(&panel)) {
    client = scrolled->Client();
    look.horizontal = scrolled->ScrollArea()->horizontalScrollBar()->value();
    look.vertical = scrolled->ScrollArea()->verticalScrollBar()->value();
  }
  look.client = LookOf(*client, QStringLiteral("client"));
  look.client.place.moveTopLeft(QPoint(0, 0));
  return look;
}

/// Two looks of one panel share the pictures that look alike, so that a replica taking the other
/// look sets no picture that looks the same.
inline void SharePictures(TControlLook& a, TControlLook& b) {
  if (!a.picture.isNull() && !b.picture.isNull() && a.picture.toImage() == b.picture.toImage()) b.picture = a.picture;
  std::map<QString, TControlLook*> byName;
  for (TControlLook& child : a.children) byName[child.name] = &child;
  for (TControlLook& child : b.children)
    if (const auto found = byName.find(child.name); found != byName.end()) SharePictures(*found->second, child);
}

/// Plain widgets built once from a look, in a scroll area placed as the panel was; Apply makes them
/// take another look of the same panel.
class TPanelReplica {
 public:
  TPanelReplica(QWidget& window, const TPanelLook& look) : area_(new QScrollArea(&window)) {
    area_->setFrameShape(QFrame::NoFrame);
    area_->setGeometry(look.place);
    auto* client = new QWidget;
    client->setFixedSize(look.client.place.size());
    BuildChildren(*client, look.client, client_);
    area_->setWidget(client);
    area_->horizontalScrollBar()->setValue(look.horizontal);
    area_->verticalScrollBar()->setValue(look.vertical);
  }

  QScrollArea& Area() { return *area_; }

  /// Shows, hides, moves and rewrites the widgets that differ between the looks.
  void Apply(const TPanelLook& look) { ApplyChildren(look.client, client_); }

 private:
  /// A replica widget and the replicas of its children, by name.
  struct TReplicaNode {
    QWidget* widget = nullptr;
    std::map<QString, TReplicaNode> children;
  };

  static void BuildChildren(QWidget& parent, const TControlLook& look, TReplicaNode& node) {
    node.widget = &parent;
    for (const TControlLook& child : look.children) {
      TReplicaNode& replica = node.children[child.name];
      QWidget* widget = Build(parent, child);
      BuildChildren(*widget, child, replica);
    }
  }

  static void ApplyChildren(const TControlLook& look, TReplicaNode& node) {
    for (const TControlLook& child : look.children) {
      const auto found = node.children.find(child.name);
      if (found == node.children.end()) continue;
      QWidget* widget = found->second.widget;
      if (widget->geometry() != child.place) widget->setGeometry(child.place);
      SetText(*widget, child);
      if (widget->isVisibleTo(widget->parentWidget()) != child.shown) widget->setVisible(child.shown);
      ApplyChildren(child, found->second);
    }
  }

  static QWidget* Build(QWidget& parent, const TControlLook& look) {
    QWidget* widget = nullptr;
    switch (look.kind) {
      case TControlLook::Label: widget = new QLabel(&parent); break;
      case TControlLook::Edit: {
        auto* edit = new QLineEdit(&parent);
        edit->setReadOnly(true);
        edit->setFrame(look.framed);
        widget = edit;
        break;
      }
      case TControlLook::Button: widget = new QPushButton(&parent); break;
      case TControlLook::Table: {
        auto* table = new QTableWidget(look.rows, look.columns, &parent);
        table->horizontalHeader()->hide();
        table->verticalHeader()->hide();
        table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        widget = table;
        break;
      }
      case TControlLook::Picture: widget = new QLabel(&parent); break;
    }
    widget->setFont(look.font);
    widget->setGeometry(look.place);
    SetText(*widget, look);
    widget->setVisible(look.shown);
    return widget;
  }

  static void SetText(QWidget& widget, const TControlLook& look) {
    if (look.kind == TControlLook::Picture) {
      auto& label = static_cast<QLabel&>(widget);
      if (label.pixmap().cacheKey() != look.picture.cacheKey()) label.setPixmap(look.picture);
    } else if (auto* label = qobject_cast<QLabel*>(&widget)) {
      if (label->text() != look.text) label->setText(look.text);
    } else if (auto* edit = qobject_cast<QLineEdit*>(&widget)) {
      if (edit->text() != look.text) edit->setText(look.text);
    } else if (auto* button = qobject_cast<QPushButton*>(&widget)) {
      if (button->text() != look.text) button->setText(look.text);
    } else if (auto* table = qobject_cast<QTableWidget*>(&widget)) {
      for (const auto& [cell, text] : look.cells) {
        if (table->item(cell.first, cell.second) == nullptr)
          table->setItem(cell.first, cell.second, new QTableWidgetItem);
        if (table->item(cell.first, cell.second)->text() != text) table->item(cell.first, cell.second)->setText(text);
      }
    }
  }

  QScrollArea* area_;
  TReplicaNode client_;
};
