#include "shown_columns.h"

#include <algorithm>

namespace kelo {

namespace {

QString headingOf(const DataStore& store, const ViewDefinition& def, const QString& name, const Geometry& g)
{
    if (const TextDef* own = def.text(name + QStringLiteral("_t")))
        return own->text;
    const TextDef* best = nullptr;
    int bestOverlap = 0;
    for (const TextDef& t : def.texts) {
        if (t.band != Band::Header || !t.visible)
            continue;
        const int overlap = std::min(g.x + g.width, t.geometry.x + t.geometry.width) - std::max(g.x, t.geometry.x);
        if (overlap > bestOverlap) {
            bestOverlap = overlap;
            best = &t;
        }
    }
    const bool headsAnother
        = best && best->name.endsWith(QLatin1String("_t")) && store.columnIndex(best->name.chopped(2)) != 0;
    return best && !headsAnother ? best->text : QString();
}

} // namespace

QList<ShownColumn> shownColumns(const DataStore& store)
{
    QList<ShownColumn> shown;
    const ViewDefinition* def = store.definition();
    if (!def)
        return shown;
    for (int i = 0; i < def->columns.size(); ++i) {
        const ColumnDef& c = def->columns[i];
        if (c.visible)
            shown.append(
                { i + 1, -1, c.name, headingOf(store, *def, c.name, c.geometry), c.geometry.x, c.geometry.width });
    }
    for (int i = 0; i < def->computes.size(); ++i) {
        const ComputeDef& c = def->computes[i];
        if (c.visible && c.band == Band::Detail)
            shown.append({ 0, i, c.name, headingOf(store, *def, c.name, c.geometry), c.geometry.x, c.geometry.width });
    }
    std::stable_sort(shown.begin(), shown.end(), [](const ShownColumn& a, const ShownColumn& b) { return a.x < b.x; });
    return shown;
}

QString plainHeading(const QString& heading)
{
    qsizetype i = 0;
    while (i < heading.size() && (heading[i] == QLatin1Char('\r') || heading[i] == QLatin1Char('\n')))
        ++i;
    return heading.mid(i);
}

QString shownText(const DataStore& store, long row, const ShownColumn& column)
{
    return store.displayText(row, column.column > 0 ? column.column : store.columnCount() + column.compute + 1);
}

std::optional<double> shownNumber(const DataStore& store, long row, const ShownColumn& column)
{
    const ViewDefinition& def = *store.definition();
    Value v;
    QString format;
    if (column.column > 0) {
        const ColumnDef& c = def.columns[column.column - 1];
        if (c.edit.style == EditStyle::DropDownList || c.edit.style == EditStyle::DropDownDW
            || c.edit.style == EditStyle::RadioButtons || c.edit.password)
            return std::nullopt;
        v = store.getitem(row, column.column);
        format = c.format;
    } else {
        v = store.computed(row, column.name);
        format = def.computes[column.compute].format;
    }
    if (!v.isNumber())
        return std::nullopt;
    // The general format shows the value itself.
    if (format.isEmpty() || format.compare(QLatin1String("[general]"), Qt::CaseInsensitive) == 0)
        return v.toReal();
    bool ok = false;
    const double seen = shownText(store, row, column).toDouble(&ok);
    return ok ? seen : v.toReal();
}

} // namespace kelo
