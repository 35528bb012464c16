#pragma once

// The alarm journal's tables in the history store: the journal, and each line's alarm
// states as the panel last left them. Events, alarms and states are kept by their keys
// (see KeyOf), which do not change when the panel's own numbering does.
inline constexpr const char* kJournalTables = R"sql(
CREATE TABLE journal (
    id INTEGER PRIMARY KEY,
    run INTEGER NOT NULL,
    seq INTEGER NOT NULL,
    line INTEGER NOT NULL,
    time INTEGER NOT NULL,
    kind TEXT NOT NULL,
    event TEXT NOT NULL,
    alarm TEXT,
    state TEXT,
    chattering INTEGER NOT NULL,
    shelved INTEGER NOT NULL,
    duration INTEGER,
    count INTEGER NOT NULL,
    reg INTEGER NOT NULL,
    value INTEGER NOT NULL,
    code INTEGER NOT NULL,
    user TEXT NOT NULL,
    text TEXT NOT NULL,
    UNIQUE (run, seq)
);
CREATE INDEX journal_by_line_time ON journal (line, time);
CREATE INDEX journal_by_time ON journal (time);
CREATE TABLE alarm_states (
    line INTEGER NOT NULL,
    alarm TEXT NOT NULL,
    state TEXT NOT NULL,
    rose INTEGER NOT NULL,
    cleared INTEGER,
    shelved_until INTEGER,
    shelved_by TEXT NOT NULL,
    shelve_reason TEXT NOT NULL,
    written INTEGER NOT NULL,
    PRIMARY KEY (line, alarm)
) WITHOUT ROWID;
)sql";
