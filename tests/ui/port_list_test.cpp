// The present serial devices in the port box: which names and tooltips, and the box
// refreshed when it drops down without disturbing what the operator typed.
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "port_list.h"
#include "window_fixture.h"

namespace {

// Fields are path, short name, description and stable link. A port with a link is listed under the
// link, with its short name and any description in parentheses as the tip. Names already in the
// design list are left out whatever their case, as COM4 and com2 show. The rest follow in name
// order.
TEST(PortChoices, StableNameFirstShortNameAsTipInNameOrder) {
    const std::vector<PresentPort> ports{
        {"/dev/ttyUSB1", "ttyUSB1", "", "/dev/serial/by-id/usb-Prolific-if00-port0"},
        {"/dev/ttyS0", "ttyS0", "", ""},
        {"/dev/ttyUSB0", "ttyUSB0", "FT232R USB UART", "/dev/serial/by-id/usb-FTDI_A9-if00"},
        {"COM4", "COM4", "on-board", ""},
        {"com2", "com2", "", ""},
        {"COM12", "COM12", "USB Serial Port", ""},
    };
    const QStringList design{"COM1", "COM2", "COM3", "COM4", "COM5",
                             "COM6", "COM7", "COM8", "COM9"};
    const std::vector<PortChoice> expected{
        {"/dev/serial/by-id/usb-FTDI_A9-if00", "ttyUSB0 (FT232R USB UART)"},
        {"/dev/serial/by-id/usb-Prolific-if00-port0", "ttyUSB1"},
        {"/dev/ttyS0", "ttyS0"},
        {"COM12", "COM12 (USB Serial Port)"},
    };
    EXPECT_EQ(PortChoices(ports, design), expected);
    // With no ports present the result is empty; it does not fall back to the design names.
    EXPECT_TRUE(PortChoices({}, design).empty());
}

// Links are created in reverse name order, so the result shows the choice is by name order rather
// than creation order. A dangling link and a plain file are skipped, and a missing directory gives
// an empty hash.
TEST(StableNames, EachDeviceUnderItsFirstLink) {
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkdir("by-id"));
    for (const char* device : {"ttyUSB0", "ttyACM0"}) {
        QFile file(root.filePath(device));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString byId = root.filePath("by-id");
    const struct {
        const char* link;
        const char* target;
    } links[] = {
        {"usb-B_second-if00", "../ttyUSB0"},
        {"usb-A_first-if00", "../ttyUSB0"},
        {"usb-C-if00", "../ttyACM0"},
        {"usb-gone-if00", "../ttyUSB9"},
    };
    for (const auto& l : links) {
        ASSERT_TRUE(QFile::link(l.target, byId + "/" + l.link)) << l.link;
    }
    QFile plain(byId + "/not-a-link");
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));

    // canonicalFilePath resolves any links in the temporary path itself, so the keys match the
    // resolved link targets.
    const QString device = QFileInfo(root.filePath("ttyUSB0")).canonicalFilePath();
    const QString acm = QFileInfo(root.filePath("ttyACM0")).canonicalFilePath();
    const QHash<QString, QString> expected{{device, byId + "/usb-A_first-if00"},
                                           {acm, byId + "/usb-C-if00"}};
    EXPECT_EQ(StableNames(byId), expected);
    EXPECT_TRUE(StableNames(root.filePath("no-such-dir")).isEmpty());
}

class PortBoxTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The lambda captures this, so each drop-down reads whatever present holds at that moment
        // rather than the system's devices.
        form->ComboBox4->setEnumerator([this] { return present; });
    }

    // Drops the list down as the operator does, and closes it again.
    void DropDown() {
        // Showing the popup is what refreshes the entries; hiding it again leaves the box as the
        // operator would.
        form->ComboBox4->showPopup();
        form->ComboBox4->hidePopup();
    }

    QStringList Entries() const {
        QStringList texts;
        for (int i = 0; i < form->ComboBox4->count(); ++i) {
            texts << form->ComboBox4->itemText(i);
        }
        return texts;
    }

    const QStringList design{"COM1", "COM2", "COM3", "COM4", "COM5",
                             "COM6", "COM7", "COM8", "COM9"};
    const QString adapter = "/dev/serial/by-id/usb-FTDI_FT232R_A9-if00-port0";
    std::vector<PresentPort> present;
};

TEST_F(PortBoxTest, AnAdapterPluggedInAfterStartAppearsAtTheNextDropDown) {
    DropDown();
    EXPECT_EQ(Entries(), design);

    present = {{"/dev/ttyUSB0", "ttyUSB0", "", adapter}};
    EXPECT_EQ(Entries(), design) << "nothing changes before the list drops down";
    DropDown();
    // Present devices go after the nine design names, so the adapter is at index 9 with its short
    // name as the tooltip, and the current text stays COM4.
    EXPECT_EQ(Entries(), design + QStringList{adapter});
    EXPECT_EQ(form->ComboBox4->itemData(9, Qt::ToolTipRole).toString(), "ttyUSB0");
    EXPECT_EQ(form->ComboBox4->currentText(), "COM4");

    present.clear();
    DropDown();
    EXPECT_EQ(Entries(), design) << "an adapter pulled leaves the list";
}

TEST_F(PortBoxTest, PickingAPresentDeviceSetsThePortName) {
    present = {{"/dev/ttyUSB0", "ttyUSB0", "", adapter}, {"/dev/ttyS0", "ttyS0", "", ""}};
    DropDown();
    const int index = form->ComboBox4->findText(adapter);
    // The stable link sorts before /dev/ttyS0, so the adapter takes index 9 and /dev/ttyS0 takes
    // index 10.
    ASSERT_EQ(index, 9);
    form->ComboBox4->setCurrentIndex(index);
    EXPECT_EQ(form->Comm1.commName(), adapter);
    form->ComboBox4->setCurrentIndex(10);
    EXPECT_EQ(form->Comm1.commName(), "/dev/ttyS0");
}

TEST_F(PortBoxTest, ARefreshKeepsTheTypedTextAndSignalsNothing) {
    present = {{"/dev/ttyUSB0", "ttyUSB0", "", adapter}};
    DropDown();
    // Index 9 is picked before typing, so the entry under the edit text disappears in the refresh
    // below.
    form->ComboBox4->setCurrentIndex(9); // the entry that goes away below
    form->ComboBox4->clearEditText();
    QTest::keyClicks(form->ComboBox4->lineEdit(), "/dev/ttyUS");
    form->ComboBox4->lineEdit()->setCursorPosition(5);
    // The spy starts after the typing, so it counts only signals caused by the refresh.
    QSignalSpy changes(form->ComboBox4, &QComboBox::currentTextChanged);

    present = {{"/dev/ttyUSB1", "ttyUSB1", "", ""}};
    DropDown();
    // Entry 9 is now /dev/ttyUSB1, yet the typed text, the cursor at 5 and the port name all
    // survive without a currentTextChanged.
    EXPECT_EQ(Entries(), design + QStringList{"/dev/ttyUSB1"});
    EXPECT_EQ(form->ComboBox4->currentText(), "/dev/ttyUS");
    EXPECT_EQ(form->ComboBox4->lineEdit()->cursorPosition(), 5);
    EXPECT_EQ(form->Comm1.commName(), "/dev/ttyUS");
    EXPECT_EQ(changes.count(), 0);
}

} // namespace
