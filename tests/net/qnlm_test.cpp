// The link manager's in-queue: its limits and order, taken one at a time.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "net_fixture.h"

namespace {

using nettest::NetTest;

// These tests call the queue functions directly, with no session or peer. The queue is set up anew
// before each test, so counts and order start from nothing.
class LinkQueue : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        QNLMQueueInit();
    }
    static int32_t Add(int32_t type, int32_t size, int32_t from = 7) {
        // The type is written as four bytes whatever the size, so the buffer is never shorter than
        // that. It is gone when Add returns, so the queue has to keep its own copy.
        std::vector<uint8_t> p(size_t(size > 4 ? size : 4), 0);
        std::memcpy(p.data(), &type, 4);
        LinkMessage m;
        m.from = from;
        m.to = 2;
        m.type = type;
        m.priority = 5;
        m.size = size;
        m.payload = p.data();
        // The second argument chooses the queue: 0 is the in-queue, 1 the out-queue.
        return QNLMMQAddMsg(&m, 0);
    }
    // The length is taken by value because the queue writes the real size into it. On failure the
    // caller's type stays as it was.
    static int32_t TakeType(int32_t* type, int32_t length = 4096) {
        std::vector<uint8_t> buf(4096);
        int32_t from, to, stamp;
        int32_t rc = QNLMMQGetNext(buf.data(), &length, &from, &to, &stamp);
        if (rc == 0) std::memcpy(type, buf.data(), 4);
        return rc;
    }
};

TEST_F(LinkQueue, FullQueueRefusesUntilOneIsTaken) {
    // The in-queue holds 69 messages. The next one is refused with -51 and a box, and one take
    // makes room for exactly one more.
    for (int i = 0; i < 69; ++i) ASSERT_EQ(Add(1000 + i, 16), 0);
    EXPECT_EQ(Add(2000, 16), -51);
    ASSERT_FALSE(plat::MessageBoxLog().empty());
    EXPECT_EQ(plat::MessageBoxLog().back().text, "QNLMMQAddMsg - inQueue Full!!!");
    int32_t type = 0;
    ASSERT_EQ(TakeType(&type), 0);
    EXPECT_EQ(type, 1000);
    EXPECT_EQ(Add(2000, 16), 0);
    int32_t count = 0;
    QNLMInCount(&count);
    EXPECT_EQ(count, 69);
}

TEST_F(LinkQueue, EdgeCases) {
    struct Case { const char* what; int32_t size; int32_t result; } sizes[] = {
        {"4096 bytes fit", 4096, 0},
        {"4097 bytes do not", 4097, -5},
    };
    for (auto& c : sizes) EXPECT_EQ(Add(5, c.size), c.result) << c.what;

    QNLMQueueInit();
    int32_t type;
    EXPECT_EQ(TakeType(&type), -22);   // empty

    // A short buffer gets the size, then the same message.
    ASSERT_EQ(Add(11, 100), 0);
    ASSERT_EQ(Add(12, 10), 0);
    std::vector<uint8_t> buf(100);
    int32_t length = 50, from, to, stamp;
    EXPECT_EQ(QNLMMQGetNext(buf.data(), &length, &from, &to, &stamp), -5);
    EXPECT_EQ(length, 100);
    length = 100;
    ASSERT_EQ(QNLMMQGetNext(buf.data(), &length, &from, &to, &stamp), 0);
    std::memcpy(&type, buf.data(), 4);
    EXPECT_EQ(type, 11);
    EXPECT_EQ(from, 7);
    EXPECT_EQ(to, 2);

    // Order after a take.
    QNLMQueueInit();
    for (int32_t t : {21, 22, 23}) Add(t, 8);
    ASSERT_EQ(TakeType(&type), 0);
    EXPECT_EQ(type, 21);
    ASSERT_EQ(TakeType(&type), 0);
    EXPECT_EQ(type, 22);
    ASSERT_EQ(TakeType(&type), 0);
    EXPECT_EQ(type, 23);

    // Handled but not purged: nothing left to take.
    Add(31, 8);
    length = 100;
    // This read marks the message as handled but leaves it in its slot. The next take then gives
    // -1, not the -22 of an empty queue, until the purge frees the slot.
    ASSERT_EQ(QNLMMQGetByPrio(0, buf.data(), &length, &from, &to, &stamp), 0);
    length = 100;
    EXPECT_EQ(QNLMMQGetNext(buf.data(), &length, &from, &to, &stamp), -1);
    QNLMMQPurge();
    int32_t count = -1;
    QNLMInCount(&count);
    EXPECT_EQ(count, 0);

    EXPECT_EQ(QNLMMQAddMsg(nullptr, 2), -16);
}

TEST_F(LinkQueue, SessionDataBlocks) {
    uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Blocks 0 to 3 exist, so 4 and -1 lie just outside either end.
    EXPECT_EQ(QNLMSetSessionData(4, data, 8), -16);
    EXPECT_EQ(QNLMSetSessionData(-1, data, 8), -16);
    ASSERT_EQ(QNLMSetSessionData(0, data, 8), 0);
    // A shorter write is accepted and shortens the stored length to 4, which the read below
    // reports.
    EXPECT_EQ(QNLMSetSessionData(0, data, 4), 0);
    uint8_t big[16] = {};
    EXPECT_EQ(QNLMSetSessionData(0, big, 16), -36);   // the block was made for 8
    uint8_t out[8] = {};
    int32_t length = 2;
    EXPECT_EQ(QNLMGetSessionData(0, out, &length), -5);
    EXPECT_EQ(length, 4);
    ASSERT_EQ(QNLMGetSessionData(0, out, &length), 0);
    EXPECT_EQ(out[3], 4);
    length = 8;
    EXPECT_EQ(QNLMGetSessionData(4, out, &length), -16);
}

TEST_F(LinkQueue, CountsForAPlayerAndTheOutQueue) {
    int32_t count = 0;
    // An empty queue gives -22. Once anything waits, a player without messages gets 0 and a count
    // of 0.
    EXPECT_EQ(QNLMInCountFor(&count, 2), -22);
    Add(1, 8);
    Add(1, 8);
    EXPECT_EQ(QNLMInCountFor(&count, 2), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(QNLMInCountFor(&count, 3), 0);
    EXPECT_EQ(count, 0);
    LinkMessage m;
    uint8_t p[4] = {};
    m.payload = p;
    m.size = 4;
    // The out-queue takes just 4 messages, far fewer than the in-queue.
    for (int i = 0; i < 4; ++i) ASSERT_EQ(QNLMMQAddMsg(&m, 1), 0);
    EXPECT_EQ(QNLMMQAddMsg(&m, 1), -51);
    EXPECT_EQ(plat::MessageBoxLog().back().text, "QNLMMQAddMsg - OutQueue Full!!!");
    QNLMOutCount(&count);
    EXPECT_EQ(count, 4);
}

}  // namespace
