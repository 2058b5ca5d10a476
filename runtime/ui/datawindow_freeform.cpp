// Freeform presentation: text objects and one editor per visible column, placed at
// their designed positions, showing the current row.
#include "datawindow.h"

#include "core/format.h"
#include "datawindow_editor.h"
#include "datawindow_model.h"
#include "units.h"

#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QScrollArea>

namespace kelo {

namespace {

// Band offsets: header, detail, summary, footer follow one another.
int bandHeight(const ViewDefinition& def, Band band)
{
    // Footer leaves the switch by `break`, so the final return covers it and the function has a
    // value on each path.
    switch (band) {
    case Band::Header:
        return def.headerHeight;
    case Band::Detail:
        return def.detailHeight;
    case Band::Summary:
        return def.summaryHeight;
    case Band::Footer:
        break;
    }
    return def.footerHeight;
}

// Adds up the bands before `band`, stepping through the enumerators by number, so it relies on
// Band being declared in display order. With a header of 100 units and a detail of 300, Detail
// starts at 100 and Summary at 400; Header starts at 0 because the loop does not run.
int bandTop(const ViewDefinition& def, Band band)
{
    int top = 0;
    for (Band b = Band::Header; b != band; b = static_cast<Band>(static_cast<int>(b) + 1))
        top += bandHeight(def, b);
    return top;
}

// An object placed below the bottom of its band is never shown.
bool outsideBand(const ViewDefinition& def, Band band, const Geometry& g) { return g.y >= bandHeight(def, band); }

// The band's top is added while still in view units and the rectangle is converted afterwards, so
// offset and position are not rounded separately.
QRect placed(const ViewDefinition& def, Band band, const Geometry& g)
{
    return units::toPixels(QRect(g.x, bandTop(def, band) + g.y, g.width, g.height));
}

// A text object or computed field on the form: its text with the object's border
// around it.
class ObjectLabel : public QLabel {
public:
    ObjectLabel(Border border, QWidget* parent)
        : QLabel(parent)
        , border_(border)
    {
        // Keeps the text clear of the border, which paintEvent draws inside the label's own
        // rectangle.
        const int inset = borderWidth(border);
        setContentsMargins(inset, inset, inset, inset);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // The label paints first; the other way round its background could cover the border.
        QLabel::paintEvent(event);
        QPainter painter(this);
        drawBorder(painter, rect(), border_);
    }

private:
    Border border_;
};

// A form object as its view designs it: font, alignment, colours, border and place.
ObjectLabel* objectLabel(const QString& name, const FontDef& font, Align align, const ViewColour& background,
    const ViewColour& text, Border border, const QRect& place, QWidget* form)
{
    auto* label = new ObjectLabel(border, form);
    label->setObjectName(name);
    label->setFont(fontOf(font));
    label->setAlignment(alignmentOf(align));
    label->setGeometry(place);
    // A transparent object gets no fill of its own, so the form's background shows through it.
    if (background.kind != ViewColour::Transparent)
        setBackColour(label, colourOf(background));
    setTextColour(label, colourOf(text));
    return label;
}

} // namespace

// Makes texts, then computed fields, then editors. Qt stacks later children above earlier ones, so
// an editor lies over a label it overlaps.
void DataWindow::buildFreeform()
{
    const ViewDefinition* def = store_->definition();
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    form_ = new QWidget;
    form_->setAutoFillBackground(true);
    QPalette pal = form_->palette();
    pal.setColor(QPalette::Window, colourOf(def->background, pal));
    form_->setPalette(pal);

    // Objects hidden by the view are made too, so that modify can show them.
    QRect extent;
    for (int i = 0; i < def->texts.size(); ++i) {
        const TextDef& t = def->texts[i];
        if (outsideBand(*def, t.band, t.geometry))
            continue;
        QLabel* label = objectLabel(
            t.name, t.font, t.alignment, t.background, t.textColour, t.border, placed(*def, t.band, t.geometry), form_);
        label->setText(t.text);
        label->setVisible(t.visible);
        // The definition's index is stored with the label because objects outside their band are
        // skipped, so list position and definition index can differ.
        formTexts_.append({ i, label });
        if (t.visible)
            extent |= label->geometry();
    }
    for (int i = 0; i < def->computes.size(); ++i) {
        const ComputeDef& c = def->computes[i];
        if (!c.visible || outsideBand(*def, c.band, c.geometry))
            continue;
        QLabel* label = objectLabel(
            c.name, c.font, c.alignment, c.background, c.textColour, c.border, placed(*def, c.band, c.geometry), form_);
        // The label has no text yet; updateComputes fills it from the current row.
        formComputes_.append({ i, label });
        extent |= label->geometry();
    }
    for (int i = 0; i < def->columns.size(); ++i) {
        const ColumnDef& c = def->columns[i];
        if (outsideBand(*def, Band::Detail, c.geometry))
            continue;
        // The store numbers columns from 1, the definition's list from 0.
        auto* e = new FieldEditor(*store_, i + 1, form_);
        e->setObjectName(c.name);
        e->setGeometry(placed(*def, Band::Detail, c.geometry));
        e->setVisible(c.visible);
        // Needs the pixel width that setGeometry has just set: an editor 200 pixels wide at 150
        // per cent opens a list 300 wide.
        if (c.edit.percentWidth > 0)
            e->setPopupWidth(e->width() * c.edit.percentWidth / 100);
        e->setReadOnly(!columnEditable(i + 1));
        watchEditor(e);
        formEditors_.append(e);
        if (c.visible)
            extent |= e->geometry();
    }
    const int height = units::toPixelsY(def->headerHeight + def->detailHeight + def->summaryHeight + def->footerHeight);
    // QRect's right and bottom are the last pixels inside, hence the + 1. With nothing visible the
    // extent is null, its right is -1 and the sum 0, so qMax keeps the form at least one pixel
    // wide. The bands' total height wins over the extent unless it is 0.
    form_->resize(qMax(extent.right() + 1, 1), qMax(height > 0 ? height : extent.bottom() + 1, 1));
    form_->installEventFilter(this);
    scroll_->setWidget(form_);
    // The viewport shows wherever the window is larger than the form, so it takes the same colour.
    QPalette areaPal = scroll_->viewport()->palette();
    areaPal.setColor(QPalette::Window, pal.color(QPalette::Window));
    scroll_->viewport()->setPalette(areaPal);
    layout()->addWidget(scroll_);
    loadEditors();
}

// Carries changed attributes into the existing widgets instead of building them anew; the text
// labels keep the font, colours and place that buildFreeform gave them.
void DataWindow::applyFormAttributes()
{
    const ViewDefinition* def = store_->definition();
    // The stored index is valid only while the definition keeps its texts in the order
    // buildFreeform saw.
    for (const auto& [index, label] : std::as_const(formTexts_)) {
        const TextDef& t = def->texts[index];
        label->setText(t.text);
        label->setVisible(t.visible);
    }
    for (FieldEditor* e : std::as_const(formEditors_)) {
        e->setVisible(e->def().visible);
        e->setReadOnly(!columnEditable(e->column()));
        // refreshLook shows the stored item again, which would wipe out what the user is typing in
        // this column. Visibility and read-only state are still applied to it.
        const bool typing = session_.pending() && e->column() == session_.column();
        if (!typing)
            e->refreshLook();
    }
    updateComputes();
}

void DataWindow::updateComputes()
{
    const ViewDefinition* def = store_->definition();
    const long row = store_->getrow();
    // With no current row, as in an empty store, the fields are emptied rather than left showing
    // an earlier row's results.
    const bool any = row >= 1 && row <= store_->rowcount();
    for (const auto& [index, widget] : std::as_const(formComputes_)) {
        const ComputeDef& c = def->computes[index];
        static_cast<QLabel*>(widget)->setText(any ? formatValue(store_->computed(row, c.name), c.format) : QString());
    }
}

} // namespace kelo
