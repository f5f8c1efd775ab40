#ifndef ZIRKOEVENTS_H
#define ZIRKOEVENTS_H

// Every event class of the frame, for components that handle many of them.
// The events that carry a request or an answer live in network/, those that
// carry the account's values in account/.
#include "core/atcommandevent.h"
#include "core/ateventevent.h"
#include "core/cacheevent.h"
#include "core/cachefullevent.h"
#include "core/chatstatusevent.h"
#include "core/contractispausedevent.h"
#include "core/currentactivityiswrongevent.h"
#include "core/delayedssevent.h"
#include "core/discardcurrentsnapshotevent.h"
#include "core/exitrequestevent.h"
#include "core/openteamroomrequestevent.h"
#include "core/servermaintenanceevent.h"
#include "core/shorturlevent.h"
#include "core/showmemochangeballoonrequestevent.h"
#include "core/showmemodialogrequestevent.h"
#include "core/showttisoffballoonrequestevent.h"
#include "core/signinevent.h"
#include "core/snapshotcachedevent.h"
#include "core/snapshotevent.h"
#include "core/ssclipboardevent.h"
#include "core/sssavedevent.h"
#include "core/timetrackingevent.h"
#include "core/ttchangestaterequestevent.h"
#include "core/userapidataevent.h"
#include "core/useridleevent.h"
#include "core/userinformationevent.h"

#endif // ZIRKOEVENTS_H
