#pragma once

// The panel's window with its alarm window at hand: answers of the alarm register's block
// delivered as the serial line delivers them, and the alarm window opened from the menu.
#include <QAction>
#include <QMenu>
#include <QTableView>

#include "alarm_list_model.h"
#include "alarms_window.h"
#include "block_response.h"
#include "journal_model.h"
#include "journal_panel.h"
#include "window_fixture.h"

class AlarmWindowTest : public WindowTest {
protected:
    static constexpr std::uint16_t kPwer = 1U << 0;
    static constexpr std::uint16_t kS = 1U << 2;
    static constexpr std::uint16_t kT = 1U << 3;

    // A good answer of block 1 carrying these alarm bits in register 13.
    void Alarms(std::uint16_t bits) {
        state.PollPhase = 1;
        const std::vector<std::uint8_t> bytes = BlockResponse({0, 0, 0, bits, 0, 0, 0, 0, 0, 0});
        form->Comm1ReceiveData(&form->Comm1, bytes.data(), static_cast<quint16>(bytes.size()));
    }

    QAction* AlarmsEntry() const { return form->findChild<QMenu*>("panelMenu")->actions().at(2); }

    AlarmsWindow* Open() {
        AlarmsEntry()->trigger();
        return form->findChild<AlarmsWindow*>();
    }

    static QString ListCell(AlarmsWindow* window, int row, int column) {
        return window->listModel()->index(row, column).data().toString();
    }

    static QStringList ListNames(AlarmsWindow* window) {
        QStringList names;
        for (int row = 0; row < window->listModel()->rowCount(); ++row) {
            names << ListCell(window, row, AlarmListModel::NameColumn);
        }
        return names;
    }

    static QString JournalCell(AlarmsWindow* window, int row, int column) {
        return window->journal()->model()->index(row, column).data().toString();
    }

    static void SelectRow(AlarmsWindow* window, int row) { window->list()->selectRow(row); }
};
