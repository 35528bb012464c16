// For the whole test program, the user's data and configuration folders are a temporary
// folder of its own: what Qt keeps there (a file dialog remembers its last folder) stays
// out of the real home.
#pragma once

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class PrivateXdgDirs : public ::testing::Environment {
public:
    void SetUp() override {
        dir_ = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CONFIG_HOME", dir_->filePath("config").toUtf8());
        qputenv("XDG_DATA_HOME", dir_->filePath("data").toUtf8());
    }
    void TearDown() override { dir_.reset(); }

private:
    std::unique_ptr<QTemporaryDir> dir_;
};
