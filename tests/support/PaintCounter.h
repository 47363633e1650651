#pragma once
// Counts the paint events of the widgets it watches: what a change drew again.

#include <QEvent>
#include <QObject>
#include <QWidget>
#include <map>

namespace zovtest {

class TPaintCounter final : public QObject {
 public:
  void Watch(QWidget* widget) {
    widget->installEventFilter(this);
    counts_[widget] = 0;
  }
  int Of(QWidget* widget) const { return counts_.at(widget); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++counts_[static_cast<QWidget*>(watched)];
    return false;
  }

 private:
  std::map<QWidget*, int> counts_;
};

}  // namespace zovtest
