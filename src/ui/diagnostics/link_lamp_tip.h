#pragma once

#include <QObject>
#include <initializer_list>

#include "line_record.h"

class QWidget;

// The link lamp's tooltip: when the last good answer came and what the last failure
// was, worked out only when the tooltip is asked for.
class LinkLampTip : public QObject {
    Q_OBJECT
public:
    LinkLampTip(const LineRecord& record, std::initializer_list<QWidget*> lampPictures,
                QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const LineRecord& record_;
};
