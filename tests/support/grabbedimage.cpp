#include "grabbedimage.h"

#include <QColor>

namespace GrabbedImage {

QRect tileBox(const QImage &image)
{
    const QRgb border = qRgb(0xcd, 0xcd, 0xcd);
    int top = -1, bottom = -1, left = -1, right = -1;
    for (int y = 0; y < image.height(); ++y) {
        int count = 0;
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == border;
        if (count >= 300) {
            if (top < 0)
                top = y;
            bottom = y;
        }
    }
    if (top < 0)
        return QRect();
    for (int x = 0; x < image.width(); ++x) {
        int count = 0;
        for (int y = top; y <= bottom; ++y)
            count += image.pixel(x, y) == border;
        if (count >= 25) {
            if (left < 0)
                left = x;
            right = x;
        }
    }
    if (left < 0)
        return QRect();
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

int reddish(const QImage &image, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += c.red() > 150 && c.green() < 110 && c.blue() < 110;
        }
    return count;
}

int greenish(const QImage &image, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += c.green() > c.red() + 50 && c.green() > c.blue() + 50;
        }
    return count;
}

QList<bool> menuEntryStates(const QImage &menu)
{
    // Text lies between the check-box column and the submenu arrows; a
    // line is a run of rows with ink there, taller than a separator. Ink
    // is measured against the row's own background (at the left edge), so
    // a highlighted entry (light text on a dark band) reads like the
    // others: enabled text stands out far more than greyed-out text.
    const int left = 24;
    const int right = menu.width() - 24;
    QList<bool> states;
    int runStart = -1;
    int contrast = 0;
    for (int y = 0; y <= menu.height(); ++y) {
        int rowContrast = 0;
        if (y < menu.height()) {
            const int background = qGray(menu.pixel(3, y));
            for (int x = left; x < right; ++x)
                rowContrast = qMax(rowContrast, qAbs(qGray(menu.pixel(x, y)) - background));
        }
        if (rowContrast > 40) {
            if (runStart < 0) {
                runStart = y;
                contrast = 0;
            }
            contrast = qMax(contrast, rowContrast);
        } else if (runStart >= 0) {
            if (y - runStart >= 5)
                states << (contrast > 120);
            runStart = -1;
        }
    }
    return states;
}

} // namespace GrabbedImage
