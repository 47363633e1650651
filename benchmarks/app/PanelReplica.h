#pragma once
// The floor of a click that changes the panel beside the tree: plain Qt widgets with the controls of
// a panel of the program (their kinds, texts, fonts and places) in a scroll area of the same size,
// built before the clicks. A click on the floor's tree shows one such replica in place of another, or
// shows, hides, moves and rewrites the controls of one replica as the program's panel does between
// two of its looks: the least a toolkit must draw for what the user sees change. A control of another
// kind (a chart, a group of controls) is replicated as its picture, taken when the look is.

#include <QAbstractButton>
#include <QFont>
#include <QHeaderView>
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

#include "shell/ScrollWindow.h"

/// One control of a panel as the user sees it.
struct TControlLook {
  enum TKind { Picture, Label, Edit, Button, Table } kind = Picture;
  QRect place;  // in the panel's client
  bool shown = false;
  QString text;
  QFont font;
  bool framed = true;
  int rows = 0, columns = 0;
  std::map<std::pair<int, int>, QString> cells;
  QPixmap picture;
};

/// A panel as the user sees it: where it stands in its window, its scroll area and its controls by
/// name (each control of the client, the named ones; an unnamed one by its order).
struct TPanelLook {
  QRect place;
  QSize client;
  int horizontal = 0, vertical = 0;
  std::map<QString, TControlLook> controls;
};

inline TControlLook LookOf(const QWidget& control) {
  TControlLook look;
  look.place = control.geometry();
  look.shown = control.isVisibleTo(control.parentWidget());
  look.font = control.font();
  if (const auto* label = qobject_cast<const QLabel*>(&control)) {
    look.kind = TControlLook::Label;
    look.text = label->text();
  } else if (const auto* edit = qobject_cast<const QLineEdit*>(&control)) {
    look.kind = TControlLook::Edit;
    look.text = edit->text();
    look.framed = edit->hasFrame();
  } else if (const auto* button = qobject_cast<const QAbstractButton*>(&control)) {
    look.kind = TControlLook::Button;
    look.text = button->text();
  } else if (const auto* table = qobject_cast<const QTableWidget*>(&control)) {
    look.kind = TControlLook::Table;
    look.rows = table->rowCount();
    look.columns = table->columnCount();
    for (int r = 0; r < look.rows; ++r)
      for (int c = 0; c < look.columns; ++c)
        if (const QTableWidgetItem* item = table->item(r, c)) look.cells[{r, c}] = item->text();
  } else if (look.shown) {
    look.picture = const_cast<QWidget&>(control).grab();
  }
  return look;
}

/// The look of `panel` (shown in `window`) now.
inline TPanelLook LookOf(const QWidget& panel, const QWidget& window) {
  TPanelLook look;
  look.place = QRect(panel.mapTo(&window, QPoint(0, 0)), panel.size());
  const QWidget* client = &panel;
  if (const auto* scrolled = qobject_cast<const TScrollWindow*>(&panel)) {
    client = scrolled->Client();
    look.horizontal = scrolled->ScrollArea()->horizontalScrollBar()->value();
    look.vertical = scrolled->ScrollArea()->verticalScrollBar()->value();
  }
  look.client = client->size();
  int unnamed = 0;
  for (const QWidget* control : client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (control->isWindow()) continue;
    const QString name = control->objectName().isEmpty() ? QString::number(unnamed++) : control->objectName();
    look.controls[name] = LookOf(*control);
  }
  return look;
}

/// Plain widgets built once from a look, in a scroll area placed as the panel was; Apply makes them
/// take another look of the same panel.
class TPanelReplica {
 public:
  TPanelReplica(QWidget& window, const TPanelLook& look) : area_(new QScrollArea(&window)) {
    area_->setFrameShape(QFrame::NoFrame);
    area_->setGeometry(look.place);
    auto* client = new QWidget;
    client->setFixedSize(look.client);
    for (const auto& [name, control] : look.controls) controls_[name] = Build(*client, control);
    area_->setWidget(client);
    area_->horizontalScrollBar()->setValue(look.horizontal);
    area_->verticalScrollBar()->setValue(look.vertical);
  }

  QScrollArea& Area() { return *area_; }

  /// Shows, hides, moves and rewrites the controls that differ between the looks.
  void Apply(const TPanelLook& look) {
    for (const auto& [name, control] : look.controls) {
      const auto found = controls_.find(name);
      if (found == controls_.end()) continue;
      QWidget* widget = found->second;
      if (widget->geometry() != control.place) widget->setGeometry(control.place);
      SetText(*widget, control);
      if (widget->isVisibleTo(widget->parentWidget()) != control.shown) widget->setVisible(control.shown);
    }
  }

 private:
  static QWidget* Build(QWidget& client, const TControlLook& look) {
    QWidget* widget = nullptr;
    switch (look.kind) {
      case TControlLook::Label: widget = new QLabel(&client); break;
      case TControlLook::Edit: {
        auto* edit = new QLineEdit(&client);
        edit->setReadOnly(true);
        edit->setFrame(look.framed);
        widget = edit;
        break;
      }
      case TControlLook::Button: widget = new QPushButton(&client); break;
      case TControlLook::Table: {
        auto* table = new QTableWidget(look.rows, look.columns, &client);
        table->horizontalHeader()->hide();
        table->verticalHeader()->hide();
        table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        widget = table;
        break;
      }
      case TControlLook::Picture: {
        auto* picture = new QLabel(&client);
        picture->setPixmap(look.picture);
        widget = picture;
        break;
      }
    }
    widget->setFont(look.font);
    widget->setGeometry(look.place);
    SetText(*widget, look);
    widget->setVisible(look.shown);
    return widget;
  }

  static void SetText(QWidget& widget, const TControlLook& look) {
    if (look.kind == TControlLook::Picture) return;
    if (auto* label = qobject_cast<QLabel*>(&widget)) {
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
  std::map<QString, QWidget*> controls_;
};
