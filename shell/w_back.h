#pragma once
// The background sheet of the frame: one picture behind every other sheet, stretched
// over the sheet or centred at its natural size.
#include "ui/window.h"

#include <QRect>
#include <QString>
#include <cstdint>

namespace kelo {

class Picture;

class w_back : public Window {
    Q_OBJECT
public:
    w_back();

    Picture* p_1 = nullptr;

    bool isfullscreen = false;
    std::int16_t oldwidth = 0;
    std::int16_t oldheight = 0;

    // Loads as_picture and lays the sheet out again at its present size.
    void init(const QString& as_picture, bool as_isfullscreen);

    void onOpen() override;
    void onResize(int sizetype, int newwidth, int newheight) override;

    // Where p_1 goes in a sheet of newwidth x newheight (layout units).
    static QRect pictureRect(
        bool isfullscreen, std::int16_t oldwidth, std::int16_t oldheight, int newwidth, int newheight);
    // The place p_1 was given by the last layout, in layout units.
    QRect pictureUnits() const { return pictureUnits_; }

private:
    QRect pictureUnits_;
};

} // namespace kelo
