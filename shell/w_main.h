#pragma once
// The MDI frame after the login: menu m_main, a status bar with the maker's address and
// the background sheet w_back behind every other sheet.
#include "ui/window.h"

#include <QString>

namespace kelo {

class m_main;
class w_back;

class w_main : public Window {
    Q_OBJECT
public:
    w_main();
    ~w_main() override;

    QString menuname = QStringLiteral("m_main");
    class m_main* menuid = nullptr;

    class w_back* mdipicture = nullptr;
    QString mdipicturename;
    bool mdiisfullscreen = false;

    // Sets the background picture and its stretch flag.
    void setpicture(const QString& as_picture, bool as_isfullscreen);

    void onOpen() override;
    void onResize(int sizetype, int newwidth, int newheight) override;
};

// The frame's title: the product title, 24 hyphens, the maker's address.
QString frameTitle(const QString& makerAddress);

extern class w_main* w_main;

} // namespace kelo
