#ifndef METERBALLOON_H
#define METERBALLOON_H

#include "account/cmeterdata.h"
#include "notifications/popup.h"

// Hours worked and money earned today and this week, or "No information".
class MeterBalloon : public Popup
{
    Q_OBJECT
public:
    explicit MeterBalloon(QWidget *parent = nullptr);

    CMeterData meterData() const { return mMeter; }

public slots:
    void setMeterData(const CMeterData &meter);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    CMeterData mMeter;
};

#endif // METERBALLOON_H
