#pragma once
// Column heads keep the rule of value fields: a caption shows whole (on as many lines as the head's
// height holds where the head wraps), or, where the section cannot give it the room, its start with
// the mark "…" at its right and the whole caption in the section's tool tip. A head left to itself
// centres a caption wider than its section and cuts it at both ends, with nothing to say so.

#include <QHeaderView>
#include <QString>

class QTableView;

/// True when the section's caption shows whole in the room the style gives its label.
bool CaptionShownWhole(const QHeaderView& header, int logical);

class TCaptionHeader final : public QHeaderView {
  Q_OBJECT

 public:
  explicit TCaptionHeader(Qt::Orientation orientation, QWidget* parent = nullptr);
  /// What the section draws: its caption, or the caption's start with the mark where it does not
  /// show whole.
  QString ShownCaption(int logical) const;

 protected:
  void initStyleOptionForIndex(QStyleOptionHeader* option, int logical) const override;
  bool viewportEvent(QEvent* event) override;
};

/// Gives the grid a TCaptionHeader in place of its column head, with the same settings and widths;
/// nothing when it has one already.
void MarkCutCaptions(QTableView* grid);
