// Journal entries as the broker's <prefix>/events carries them.
#include <gtest/gtest.h>

#include "journal_publishing.h"
#include "publish_event.h"

namespace {

std::string Payload(const JournalEntry& entry) {
    // Every payload is built with sequence 7, which the alarm payload is expected to show as
    // "seq":7.
    return EventPayload(PublishEventOf(entry), 7, 0);
}

} // namespace

TEST(JournalPublishing, EachKindWithWhatMachinesNeed) {
    JournalEntry acknowledged;
    acknowledged.timeMs = 1'765'000'000'000;
    acknowledged.event = JournalEvent::Acknowledged;
    acknowledged.alarm = 2;
    acknowledged.state = AlarmState::ActiveAcknowledged;
    acknowledged.durationMs = 5000;
    acknowledged.user = "ann";
    const std::string alarm = Payload(acknowledged);
    // The alarm is named in lower case, and numbers and flags such as chattering and duration_ms
    // are expected as quoted strings.
    for (const char* part : {R"("seq":7)", R"("kind":"alarm")", R"("event":"acknowledged")",
                             R"("text":"S: Acknowledged, 5.0 s after it rose")", R"("alarm":"s")",
                             R"("state":"active_acknowledged")", R"("chattering":"false")",
                             R"("duration_ms":"5000")", R"("user":"ann")"}) {
        EXPECT_NE(alarm.find(part), std::string::npos) << part << " in " << alarm;
    }

    JournalEntry shelved = acknowledged;
    shelved.event = JournalEvent::Shelved;
    shelved.shelved = true;
    shelved.text = "pump \"B\"";
    // The reason's quotes come out backslash-escaped in the JSON.
    EXPECT_NE(Payload(shelved).find(R"("reason":"pump \"B\"")"), std::string::npos)
        << Payload(shelved);

    JournalEntry refused;
    refused.event = JournalEvent::CommandRefused;
    refused.reg = 3;
    refused.value = 1;
    refused.code = 4;
    const std::string command = Payload(refused);
    for (const char* part : {R"("kind":"command")", R"("event":"command_refused")",
                             R"("register":"3")", R"("value":"1")", R"("exception":"4")"}) {
        EXPECT_NE(command.find(part), std::string::npos) << part << " in " << command;
    }
    // A command entry must not mention alarm anywhere in its payload.
    EXPECT_EQ(command.find("alarm"), std::string::npos);
}
