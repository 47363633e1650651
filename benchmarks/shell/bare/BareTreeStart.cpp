// The floor of the program's start: a bare Qt program that builds the same tree in a window of the
// same size and draws it, and nothing else.
//
//   zov-bare-tree-start NODES PICTURE WIDTH HEIGHT TREE_X TREE_Y TREE_WIDTH TREE_HEIGHT
//
// NODES holds one node a line: as many tabs as the node's depth, '+' for an expanded node or '-',
// then its text in UTF-8. Once the window system shows the window, the program draws the window,
// writes "peak_rss_kib N" (VmHWM at that moment) into PICTURE, and ends; the file's modification time
// is when the window was drawn, as the program's own rectangles file is.

#include <QApplication>
#include <QFile>
#include <QList>
#include <QMainWindow>
#include <QPixmap>
#include <QStringList>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>
#include <vector>

#include "platform/PeakResident.h"

namespace {

/// The tree of NODES, its expanded nodes expanded once they are in the tree.
bool FillTree(QTreeWidget& tree, const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray text = file.readAll();
  std::vector<QTreeWidgetItem*> parents;
  QList<QTreeWidgetItem*> top;
  QList<QTreeWidgetItem*> expanded;
  // Read in place: one string per node and no other allocation.
  for (qsizetype at = 0; at < text.size();) {
    qsizetype end = text.indexOf('\n', at);
    if (end < 0) end = text.size();
    qsizetype mark = at;
    while (mark < end && text[mark] == '\t') ++mark;
    if (mark < end) {
      const auto depth = std::size_t(mark - at);
      auto* item = new QTreeWidgetItem;
      item->setText(0, QString::fromUtf8(text.constData() + mark + 1, end - mark - 1));
      if (text[mark] == '+') expanded << item;
      parents.resize(depth);
      if (parents.empty())
        top << item;
      else
        parents.back()->addChild(item);
      parents.push_back(item);
    }
    at = end + 1;
  }
  tree.addTopLevelItems(top);
  for (QTreeWidgetItem* item : expanded) item->setExpanded(true);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = QApplication::arguments();
  if (args.size() != 9) return 2;
  QMainWindow window;
  window.resize(args[3].toInt(), args[4].toInt());
  auto* area = new QWidget(&window);
  window.setCentralWidget(area);
  auto* tree = new QTreeWidget(area);
  tree->setHeaderHidden(true);
  if (!FillTree(*tree, args[1])) return 3;
  window.show();
  tree->setGeometry(QRect(area->mapFrom(&window, QPoint(args[5].toInt(), args[6].toInt())),
                          QSize(args[7].toInt(), args[8].toInt())));
  const QString picture = args[2];
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &window, [&] {
    if (window.windowHandle() == nullptr || !window.windowHandle()->isExposed()) return;
    poll.stop();
    // Its size before the picture adds its own pixels, as the program states its own.
    const QByteArray peak = PeakResidentKib();
    const QPixmap drawn = window.grab();
    QFile marker(picture);
    if (!drawn.isNull() && marker.open(QIODevice::WriteOnly)) marker.write("peak_rss_kib " + peak + '\n');
    marker.close();
    QApplication::quit();
  });
  poll.start(0);
  return QApplication::exec();
}
