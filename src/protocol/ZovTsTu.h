#pragma once
// The Modbus RTU TS/TU module records in one include: module lists, module states, TU events, the
// test software version, and their texts.

#include "protocol/ZovTsTuConfig.h"
#include "protocol/ZovTsTuState.h"
#include "protocol/ZovTsTuText.h"
