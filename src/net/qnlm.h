// The link manager: the in-queue of received messages that the main thread
// takes one at a time, the (unused) out-queue, session data blocks, and the
// start and stop of the session layer for the facade.
#pragma once
#include <cstdint>

#include "platform/messages.h"

struct LinkMessage {
    int32_t handled = 0;
    int32_t from = 0;
    int32_t to = 0;
    int32_t type = 0;
    uint8_t priority = 0;
    int32_t needsAck = 0;
    int32_t timeStamp = 0;
    int32_t size = 0;
    uint8_t* payload = nullptr;
};

constexpr int32_t kLinkInSlots = 70;
constexpr int32_t kLinkOutSlots = 5;
constexpr int32_t kLinkPayloadSize = 4096;

int32_t QNLMInitConnect(plat::Wnd owner, int32_t userValue);
// The start through a lobby launch (the last two values are not used).
int32_t QNLMInitLobby(plat::Wnd owner, int32_t userValue, int32_t, int32_t);
// The queues over a start that does nothing.
int32_t QNLMInitDefault();
int32_t QNLMClose();
int32_t QNLMQueueInit();
void QNLMQueueReset();
int32_t QNLMMQAddMsg(const LinkMessage* message, int32_t queue);
// From the receive side: -51 when the in-queue is full (nothing lost: the
// caller keeps the message and offers it again).
int32_t QNLMPostReceived(const uint8_t* message, int32_t size, int32_t from, int32_t to);
int32_t QNLMMQGetNext(uint8_t* buffer, int32_t* length, int32_t* from, int32_t* to, int32_t* timeStamp);
int32_t QNLMMQGetByPrio(int32_t minPriority, uint8_t* buffer, int32_t* length, int32_t* from, int32_t* to,
                        int32_t* timeStamp);
int32_t QNLMMQGetByTo(int32_t minTo, uint8_t* buffer, int32_t* length, int32_t* from, int32_t* timeStamp);
// Looks at the head message without taking it: its sender, type and size.
int32_t QNLMMQPeekHead(int32_t* from, int32_t* type, int32_t* size = nullptr);
int32_t QNLMInCount(int32_t* count);
int32_t QNLMInCountFor(int32_t* count, int32_t playerId);
int32_t QNLMOutCount(int32_t* count);
void QNLMMQPurge();
void QNLMMQDump();
int32_t QNLMSend(int32_t from, int32_t to, const void* data, int32_t size, int32_t priority, int32_t guaranteed);
using LinkSysCallback = void (*)();
int32_t MsgQSetSysCallback(LinkSysCallback callback);
using LinkTextCallback = void (*)(const char* text);
int32_t QNLMSetTextCallback(LinkTextCallback callback, int32_t chatType);
int32_t QNLMGetSessionData(int32_t index, uint8_t* buffer, int32_t* length);
int32_t QNLMSetSessionData(int32_t index, const uint8_t* data, int32_t size);
void QNLMDefaultChatHandler(const uint8_t* message);

void QNLMResetForTests();
