#pragma once

// The test program's own home for data and settings: XDG_DATA_HOME and XDG_CONFIG_HOME
// point into a scratch folder before any test runs, so nothing reaches the real home.

#include <QtGlobal>
#include <gtest/gtest.h>

#include "store_fixture.h"

class ScratchHome : public ::testing::Environment {
public:
    void SetUp() override {
        dir_ = std::make_unique<ScratchDir>();
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(*dir_ / "data"));
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(*dir_ / "config"));
    }
    void TearDown() override { dir_.reset(); }

    static std::string Data() { return qEnvironmentVariable("XDG_DATA_HOME").toStdString(); }

private:
    std::unique_ptr<ScratchDir> dir_;
};
