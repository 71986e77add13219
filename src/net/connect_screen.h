// The connection screen: the player chooses the connection, types his name
// and either hosts a session or joins the one at a typed address.
#pragma once
#include <cstdint>
#include <string>

#include "net/qndplay.h"

// Runs the screen: 0 when a session was opened and the local player made,
// -31 when the screen was left otherwise or "QNNet.mnu" cannot be loaded.
int32_t ConnectGetInfo(ConnectionSetup* setup);
// Applies the chosen provider: its page, the connection, the first session
// search when the address is complete.
int32_t ConnectServiceProvider();
int32_t ConnectSessionHost(ConnectionSetup* setup);
int32_t ConnectSessionJoin(ConnectionSetup* setup);
// One text in the status box, with its second button when asked.
void SetConnectStatus(const char* text, int32_t secondButton);
// The seven message texts from the text table (277 to 283).
void LoadNetworkTexts();
const char* ConnectMessageText(int32_t index);
// "host" or "host:port" (a port of 0 asks for any free one when hosting);
// false when the text is no such address.
bool ParseNetAddress(const std::string& text, std::string* host, int32_t* port);
// The port to host on: "" the default, "port", ":port", "host" (the
// default) or "host:port"; false when the text is none of these.
bool ParseHostPort(const std::string& text, int32_t* port);
// Whether the screen is up (the status box then takes failure lines).
bool ConnectScreenRunning();

void ConnectScreenResetForTests();
