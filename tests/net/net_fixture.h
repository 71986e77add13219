// The network tests' fixture: a fresh test with the network layers reset,
// 127.0.0.1 only, and a text table holding the connection texts.
#pragma once
#include <string>

#include "core/texts.h"
#include "net/qndplay.h"
#include "net/qnlm.h"
#include "net/qnnet.h"
#include "platform/net.h"
#include "platform/platform.h"
#include "support/fixture.h"

namespace nettest {

class NetTest : public testsupport::FreshTest {
protected:
    void SetUp() override {
        testsupport::FreshTest::SetUp();
        plat::NetSetLoopbackOnly(true);
        std::string texts;
        for (int i = 0; i < 290; ++i) {
            if (i == 284) texts += "The connection failed.\n";
            else if (i == 285) texts += "IPX Connection\n";
            else if (i == 286) texts += "TCP/IP Connection\n";
            else texts += "text " + std::to_string(i) + "\n";
        }
        testsupport::WriteFile("net.txt", texts);
        ASSERT_EQ(LoadTextList("net.txt"), 1);
        plat::ClearMessageBoxLog();
    }
    void TearDown() override {
        plat::NetSetLoopbackOnly(false);
        testsupport::FreshTest::TearDown();
    }
};

}  // namespace nettest
