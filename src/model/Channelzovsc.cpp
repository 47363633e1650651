#include "model/Channelzovsc.h"

TChannelZovSc::TChannelZovSc() = default;
TChannelZovSc::~TChannelZovSc() = default;
