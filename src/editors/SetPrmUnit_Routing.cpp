// The parameter dialog's routing of Enter: while a tab is shown, Enter presses that tab's
// "Запросить". The Modbus RTU tab has none, because Enter there appends a table row.

#include <QPushButton>

#include "editors/SetPrmUnit.h"

void TSetPrmForm::RouteQueryButtons() {
  QueryButtons[pgPlc] = Button2;
  QueryButtons[pgZigBee] = QueryZigBeeButton;
  QueryButtons[pgRoutRs485] = RelayTabs[rcRs485].Query;
  QueryButtons[pgRoutZigBee] = RelayTabs[rcZigBee].Query;
  QueryButtons[pgRoutPlc] = RelayTabs[rcPlc].Query;
  QueryButtons[pgIec101] = btGetMEK101Param;
  QueryButtons[pgModbusRtu] = nullptr;
}
