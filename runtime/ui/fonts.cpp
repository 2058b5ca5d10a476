/*
 * Finds an installed family that can show Chinese and registers it with Qt as the substitute for
 * six Chinese face names. The font database it reads needs the QGuiApplication to exist first.
 */
#include "fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

namespace kelo {

QString chineseFamily()
{
    const QStringList families = QFontDatabase::families();
    const QString preferred = QStringLiteral("WenQuanYi Micro Hei");
    if (families.contains(preferred))
        return preferred;
    const QStringList chinese = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    return chinese.isEmpty() ? QString() : chinese.first();
}

void installFontSubstitutions()
{
    const QString family = chineseFamily();
    // With no such family there is nothing to map to, and Qt's substitution table stays as it was.
    if (family.isEmpty())
        return;
    static const char16_t* const faces[] = { u"宋体", u"SimSun", u"黑体", u"SimHei", u"新宋体", u"NSimSun" };
    for (const char16_t* face : faces) {
        const QString name = QString::fromUtf16(face);
        if (!QFont::substitutes(name).contains(family))
            QFont::insertSubstitution(name, family);
    }
}

} // namespace kelo
