#pragma once
// Read-only value fields (line edits that show what the program read or worked out) show their
// whole value. A field grows to the widest value it has shown, so its window lays it out whole or
// scrolls to it; a field that cannot grow (a fixed width, a parent that cannot give the room) shows
// the value's start with a mark at its right edge that more follows, and the whole value in its tool
// tip. A line edit left to itself shows the end of a value too long for it, with nothing to say that
// its start is hidden.

#include <QObject>

class QEvent;
class QLineEdit;

/// The name of the mark a cut value field shows at its right edge.
inline constexpr const char* ValueCutMarkName = "ValueCutMark";

/// Keeps the rule for one field from now on (a second call does nothing); a field that is not read-only
/// is left alone.
void KeepValueWhole(QLineEdit* field);

/// While it lives, every read-only line edit of the application keeps the rule from the first time it
/// is shown, whoever made it: the program holds one for its run. The line edits of spin and combo
/// boxes are theirs and left alone.
class TValueFieldRule final : public QObject {
 public:
  TValueFieldRule();
  ~TValueFieldRule() override;
  TValueFieldRule(const TValueFieldRule&) = delete;
  TValueFieldRule& operator=(const TValueFieldRule&) = delete;

  bool eventFilter(QObject* watched, QEvent* event) override;
};
