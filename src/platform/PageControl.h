#pragma once
// A page control whose tabs wrap onto as many rows as its width needs, over a stack of pages: Qt's
// tab bar keeps one row and scrolls the rest behind arrows, so a dialog with many tabs would show
// only some of them. Tabs keep the order they were added in; a hidden tab takes no room. The calls
// are those of QTabWidget that the forms use.

#include <QString>
#include <QWidget>
#include <vector>

class QStackedWidget;

class TPageControl : public QWidget {
  Q_OBJECT

 public:
  explicit TPageControl(QWidget* parent = nullptr);
  ~TPageControl() override;

  /// Appends `page` under a tab captioned `caption`; returns its index.
  int addTab(QWidget* page, const QString& caption);
  int count() const;
  int currentIndex() const;
  QWidget* currentWidget() const;
  QWidget* widget(int index) const;
  int indexOf(const QWidget* page) const;
  QString tabText(int index) const;
  bool isTabVisible(int index) const;
  /// Hiding the current tab makes the next shown tab current (the one before when none follows).
  void setTabVisible(int index, bool visible);
  /// Where the tab is drawn, in this control's coordinates; empty for a hidden tab.
  QRect tabRect(int index) const;
  /// The rows the tabs take at the control's width.
  int RowCount() const;

 public slots:
  void setCurrentIndex(int index);
  void setCurrentWidget(QWidget* page);

 signals:
  void currentChanged(int index);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  class TTabRows;
  struct TTab {
    QString text;
    bool visible = true;
  };
  /// The next shown tab from `index` in `step` direction, wrapping round; -1 when none is shown.
  int NextShown(int index, int step) const;

  std::vector<TTab> tabs_;
  TTabRows* rows_ = nullptr;
  QStackedWidget* stack_ = nullptr;
};
