/*
 * Feeds short texts to ParseReplay and checks both of its outcomes: a replay whose events are
 * sorted by frame, or an error that names the file, the line and the fault. No game or window is
 * needed, because the parser works on a string and uses the file name only for its messages.
 */
#include <gtest/gtest.h>

#include "app/Replay.h"

// The text puts frame 40 before frame 12 and mixes in a blank line, a CRLF ending and a last line
// without a newline. All of that must be accepted, and the events come out as 12, 12, 40, 50.
TEST(Replay, ReadsEveryKindOfLineInFrameOrder) {
    auto r = ParseReplay("{\"frame\":40,\"key\":\"F2\"}\n\n"
                         "{\"frame\":12,\"pointer\":\"down\",\"x\":540,\"y\":900}\r\n"
                         "{\"frame\":12,\"pointer\":\"move\",\"x\":541.5,\"y\":899}\n"
                         "{\"frame\":50,\"click\":\"completeBtn\"}",
                         "r.jsonl");
    ASSERT_TRUE(r.replay) << r.error;
    const auto& e = r.replay->events;
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].frame, 12);
    EXPECT_EQ(e[0].pointer, engine::PointerEvent::Down);
    EXPECT_EQ(e[1].position, engine::Vec2(541.5f, 899.0f)) << "same-frame events keep their order";
    EXPECT_EQ(e[2].key, engine::Key::F2);
    EXPECT_EQ(e[3].click, "completeBtn");
    EXPECT_EQ(r.replay->LastFrame(), 50);
}

TEST(Replay, NamesTheLineAndTheFault) {
    struct Case {
        const char* line;
        const char* fault;
    } cases[] = {
        {"{\"frame\":1,\"key\":\"F2\"", "r.jsonl:2:22: not valid JSON (unexpected end of input"},
        {"{\"frame\":1,,\"key\":\"F2\"}", "r.jsonl:2:12: not valid JSON (unexpected ','"},
        {"[1,2]", "expected a JSON object"},
        {"{\"key\":\"F2\"}", "\"frame\" must be"},
        {"{\"frame\":-3,\"key\":\"F2\"}", "\"frame\" must be"},
        {"{\"frame\":1.5,\"key\":\"F2\"}", "\"frame\" must be"},
        {"{\"frame\":1}", "exactly one of"},
        {"{\"frame\":1,\"key\":\"F2\",\"click\":\"x\"}", "exactly one of"},
        {"{\"frame\":1,\"key\":\"Hyper\"}", "unknown key"},
        {"{\"frame\":1,\"click\":\"\"}", "must name a button"},
        {"{\"frame\":1,\"pointer\":\"down\",\"x\":1}", "needs numbers"},
        {"{\"frame\":1,\"pointer\":\"down\",\"x\":\"1\",\"y\":2}", "needs numbers"},
        {"{\"frame\":1,\"pointer\":\"tap\",\"x\":1,\"y\":2}", "must be \"down\""},
        {"{\"frame\":1,\"pointer\":\"down\",\"x\":1e300,\"y\":2}", "finite pixels"},
    };
    for (const Case& c : cases) {
        auto r = ParseReplay(std::string("{\"frame\":1,\"key\":\"F1\"}\n") + c.line, "r.jsonl");
        EXPECT_FALSE(r.replay) << c.line;
        // rfind with position 0 can match only at the start, which makes this a prefix test.
        EXPECT_EQ(r.error.rfind("r.jsonl:2:", 0), 0u) << r.error;
        EXPECT_NE(r.error.find(c.fault), std::string::npos) << c.line << " -> " << r.error;
    }
}
