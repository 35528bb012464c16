#pragma once

#include <QObject>
#include <vector>

#include "block_quality.h"
#include "instrument_quality.h"
#include "panel_clock.h"
#include "register_image.h"

// The instruments' tooltips: for each register an instrument shows, its value, where it
// comes from, and when its block last answered ("Last good answer 12:03:04, 2 min 10 s
// ago"), worked out only when the tooltip is asked for.
class InstrumentTips : public QObject {
    Q_OBJECT
public:
    InstrumentTips(std::vector<Instrument> instruments, const BlockQuality& quality,
                   const RegisterImage& image, PanelClock& clock, QObject* parent);

    QString Text(const Instrument& instrument, PanelTime now) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString SourceText(const InstrumentSource& source, PanelTime now) const;
    QString ValueText(const InstrumentSource& source) const;

    std::vector<Instrument> instruments_;
    const BlockQuality& quality_;
    const RegisterImage& image_;
    PanelClock& clock_;
};
