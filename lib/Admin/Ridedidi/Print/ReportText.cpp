/*
 * Turns Arabic text into presentation-form characters and wraps label and value texts in pdfkit
 * nodes whose direction, alignment and font order suit their script. isArabicText chooses the
 * branch: Arabic text goes through fixArabic and keeps the style's family order, other text stays
 * unshaped and takes the order from latinFirst. fixArabic first drops the harakat, then classes
 * each remaining character by how it joins, and last picks a form by looking at the neighbours on
 * both sides. Both the classes and the forms come from one table, which is searched by halving and
 * so must stay sorted.
 */
#include "Admin/Ridedidi/Print/ReportText.h"

#include <QList>

#include <algorithm>
#include <array>
#include <iterator>

namespace report_text {

namespace report_shaping {

// The presentation forms of one letter: isolated, final, initial, medial
// (0 where the letter has none).
struct Forms {
    char16_t letter;
    std::array<char16_t, 4> forms;
};

// Sorted by letter.
constexpr Forms kForms[] = {
    {0x0621, {0xFE80, 0, 0, 0}},
    {0x0622, {0xFE81, 0xFE82, 0, 0}},
    {0x0623, {0xFE83, 0xFE84, 0, 0}},
    {0x0624, {0xFE85, 0xFE86, 0, 0}},
    {0x0625, {0xFE87, 0xFE88, 0, 0}},
    {0x0626, {0xFE89, 0xFE8A, 0xFE8B, 0xFE8C}},
    {0x0627, {0xFE8D, 0xFE8E, 0, 0}},
    {0x0628, {0xFE8F, 0xFE90, 0xFE91, 0xFE92}},
    {0x0629, {0xFE93, 0xFE94, 0, 0}},
    {0x062A, {0xFE95, 0xFE96, 0xFE97, 0xFE98}},
    {0x062B, {0xFE99, 0xFE9A, 0xFE9B, 0xFE9C}},
    {0x062C, {0xFE9D, 0xFE9E, 0xFE9F, 0xFEA0}},
    {0x062D, {0xFEA1, 0xFEA2, 0xFEA3, 0xFEA4}},
    {0x062E, {0xFEA5, 0xFEA6, 0xFEA7, 0xFEA8}},
    {0x062F, {0xFEA9, 0xFEAA, 0, 0}},
    {0x0630, {0xFEAB, 0xFEAC, 0, 0}},
    {0x0631, {0xFEAD, 0xFEAE, 0, 0}},
    {0x0632, {0xFEAF, 0xFEB0, 0, 0}},
    {0x0633, {0xFEB1, 0xFEB2, 0xFEB3, 0xFEB4}},
    {0x0634, {0xFEB5, 0xFEB6, 0xFEB7, 0xFEB8}},
    {0x0635, {0xFEB9, 0xFEBA, 0xFEBB, 0xFEBC}},
    {0x0636, {0xFEBD, 0xFEBE, 0xFEBF, 0xFEC0}},
    {0x0637, {0xFEC1, 0xFEC2, 0xFEC3, 0xFEC4}},
    {0x0638, {0xFEC5, 0xFEC6, 0xFEC7, 0xFEC8}},
    {0x0639, {0xFEC9, 0xFECA, 0xFECB, 0xFECC}},
    {0x063A, {0xFECD, 0xFECE, 0xFECF, 0xFED0}},
    {0x0641, {0xFED1, 0xFED2, 0xFED3, 0xFED4}},
    {0x0642, {0xFED5, 0xFED6, 0xFED7, 0xFED8}},
    {0x0643, {0xFED9, 0xFEDA, 0xFEDB, 0xFEDC}},
    {0x0644, {0xFEDD, 0xFEDE, 0xFEDF, 0xFEE0}},
    {0x0645, {0xFEE1, 0xFEE2, 0xFEE3, 0xFEE4}},
    {0x0646, {0xFEE5, 0xFEE6, 0xFEE7, 0xFEE8}},
    {0x0647, {0xFEE9, 0xFEEA, 0xFEEB, 0xFEEC}},
    {0x0648, {0xFEED, 0xFEEE, 0, 0}},
    {0x0649, {0xFEEF, 0xFEF0, 0xFBE8, 0xFBE9}},
    {0x064A, {0xFEF1, 0xFEF2, 0xFEF3, 0xFEF4}},
    {0x0671, {0xFB50, 0xFB51, 0, 0}},
    {0x0679, {0xFB66, 0xFB67, 0xFB68, 0xFB69}},
    {0x067A, {0xFB5E, 0xFB5F, 0xFB60, 0xFB61}},
    {0x067B, {0xFB52, 0xFB53, 0xFB54, 0xFB55}},
    {0x067E, {0xFB56, 0xFB57, 0xFB58, 0xFB59}},
    {0x067F, {0xFB62, 0xFB63, 0xFB64, 0xFB65}},
    {0x0680, {0xFB5A, 0xFB5B, 0xFB5C, 0xFB5D}},
    {0x0683, {0xFB76, 0xFB77, 0xFB78, 0xFB79}},
    {0x0684, {0xFB72, 0xFB73, 0xFB74, 0xFB75}},
    {0x0686, {0xFB7A, 0xFB7B, 0xFB7C, 0xFB7D}},
    {0x0687, {0xFB7E, 0xFB7F, 0xFB80, 0xFB81}},
    {0x0688, {0xFB88, 0xFB89, 0, 0}},
    {0x068C, {0xFB84, 0xFB85, 0, 0}},
    {0x068D, {0xFB82, 0xFB83, 0, 0}},
    {0x068E, {0xFB86, 0xFB87, 0, 0}},
    {0x0691, {0xFB8C, 0xFB8D, 0, 0}},
    {0x0698, {0xFB8A, 0xFB8B, 0, 0}},
    {0x06A4, {0xFB6A, 0xFB6B, 0xFB6C, 0xFB6D}},
    {0x06A6, {0xFB6E, 0xFB6F, 0xFB70, 0xFB71}},
    {0x06A9, {0xFB8E, 0xFB8F, 0xFB90, 0xFB91}},
    {0x06AD, {0xFBD3, 0xFBD4, 0xFBD5, 0xFBD6}},
    {0x06AF, {0xFB92, 0xFB93, 0xFB94, 0xFB95}},
    {0x06B1, {0xFB9A, 0xFB9B, 0xFB9C, 0xFB9D}},
    {0x06B3, {0xFB96, 0xFB97, 0xFB98, 0xFB99}},
    {0x06BA, {0xFB9E, 0xFB9F, 0, 0}},
    {0x06BB, {0xFBA0, 0xFBA1, 0xFBA2, 0xFBA3}},
    {0x06BE, {0xFBAA, 0xFBAB, 0xFBAC, 0xFBAD}},
    {0x06C0, {0xFBA4, 0xFBA5, 0, 0}},
    {0x06C1, {0xFBA6, 0xFBA7, 0xFBA8, 0xFBA9}},
    {0x06C5, {0xFBE0, 0xFBE1, 0, 0}},
    {0x06C6, {0xFBD9, 0xFBDA, 0, 0}},
    {0x06C7, {0xFBD7, 0xFBD8, 0, 0}},
    {0x06C8, {0xFBDB, 0xFBDC, 0, 0}},
    {0x06C9, {0xFBE2, 0xFBE3, 0, 0}},
    {0x06CB, {0xFBDE, 0xFBDF, 0, 0}},
    {0x06CC, {0xFBFC, 0xFBFD, 0xFBFE, 0xFBFF}},
    {0x06D0, {0xFBE4, 0xFBE5, 0xFBE6, 0xFBE7}},
    {0x06D2, {0xFBAE, 0xFBAF, 0, 0}},
    {0x06D3, {0xFBB0, 0xFBB1, 0, 0}},
};

// The values are indexes into Forms::forms, so their order must match the columns of kForms.
enum Form { Isolated = 0, Final = 1, Initial = 2, Medial = 3 };

const Forms* formsOf(char16_t letter)
{
    // lower_bound gives the first entry not below the letter, which need not be the letter itself:
    // U+0640 lands on the entry for U+0641. The equality test below turns such a near hit into
    // null.
    const auto* found = std::lower_bound(std::begin(kForms), std::end(kForms), letter,
                                         [](const Forms& entry, char16_t value) { return entry.letter < value; });
    return found != std::end(kForms) && found->letter == letter ? found : nullptr;
}

bool isHaraka(char16_t c)
{
    // The gaps are deliberate limits of the removal: U+06DD, U+06DE and U+06E9 fall between the
    // ranges and stay in the text.
    return (c >= 0x0610 && c <= 0x061A) || (c >= 0x064B && c <= 0x065F) || c == 0x0670 || (c >= 0x06D6 && c <= 0x06DC)
        || (c >= 0x06DF && c <= 0x06E8) || (c >= 0x06EA && c <= 0x06ED) || (c >= 0x08D4 && c <= 0x08ED)
        || (c >= 0x08E3 && c <= 0x08FF);
}

// How a character joins its neighbours. Letters without presentation forms
// here join nothing, so no neighbour is drawn reaching towards a letter that
// stays unshaped.
enum class Joining { None, Right, Dual, Causing, Transparent };

Joining joiningOf(char16_t c)
{
    // Neither character has a row in kForms, so they must be caught before the lookup or they
    // would end as None and break the join.
    if (c == 0x0640 || c == 0x200D)  // tatweel, zero-width joiner
        return Joining::Causing;
    // The columns that are filled give the class: beh (U+0628) has an initial form and is Dual,
    // alef (U+0627) has only a final one and is Right, hamza (U+0621) has neither and is None.
    if (const Forms* forms = formsOf(c))
        return forms->forms[Initial] ? Joining::Dual : forms->forms[Final] ? Joining::Right : Joining::None;
    // Marks that isHaraka does not cover, such as U+0301, stay in the text; as Transparent they do
    // not part the letters around them.
    if (QChar(c).category() == QChar::Mark_NonSpacing || QChar(c).category() == QChar::Mark_Enclosing)
        return Joining::Transparent;
    return Joining::None;
}

bool joinsForward(Joining j)
{
    // Right is left out: a letter after alef or waw starts anew, unjoined.
    return j == Joining::Dual || j == Joining::Causing;
}

bool joinsBackward(Joining j)
{
    return j == Joining::Dual || j == Joining::Right || j == Joining::Causing;
}

bool isAlef(char16_t c)
{
    // These are the four alefs that lamAlefOf has ligatures for; a new one must be added in both
    // places.
    return c == 0x0622 || c == 0x0623 || c == 0x0625 || c == 0x0627;
}

// Lam with alef: isolated, final.
std::array<char16_t, 2> lamAlefOf(char16_t alef)
{
    switch (alef) {
    case 0x0622:
        return {0xFEF5, 0xFEF6};
    case 0x0623:
        return {0xFEF7, 0xFEF8};
    case 0x0625:
        return {0xFEF9, 0xFEFA};
    // Stands for the plain alef U+0627, since fixArabic calls this only after isAlef has passed.
    default:
        return {0xFEFB, 0xFEFC};
    }
}

// Stands for four letters at once, and fixArabic uses it only where the word joins nothing on
// either side.
constexpr char16_t kAllah = 0xFDF2;

} // namespace report_shaping

bool isArabicText(const QString& text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        // The ranges tested below all lie under U+10000, so a surrogate pair is read as one code
        // point, decides nothing and is stepped over.
        char32_t code = text.at(i).unicode();
        if (QChar::isHighSurrogate(code) && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        // Whole blocks are tested, so Arabic digits and punctuation such as U+060C decide for
        // Arabic just as letters do.
        if ((code >= 0x0600 && code <= 0x06FF) || (code >= 0x0750 && code <= 0x077F) || (code >= 0xFB50 && code <= 0xFDFF)
            || (code >= 0xFE70 && code <= 0xFEFF))
            return true;
        // Text starting "12 " goes on to the next letter, while a leading "A" settles it even if
        // Arabic follows.
        if ((code >= U'A' && code <= U'Z') || (code >= U'a' && code <= U'z'))
            return false;
    }
    return false;
}

QString fixArabic(const QString& text)
{
    using namespace report_shaping;

    QList<char16_t> chars;
    chars.reserve(text.size());
    // Harakat go before anything is classed, so that the ligature tests below can look at chars[i
    // + 1] and find the next letter, not a mark.
    for (QChar c : text)
        if (!isHaraka(c.unicode()))
            chars << c.unicode();

    const qsizetype n = chars.size();
    QList<Joining> joining(n);
    for (qsizetype i = 0; i < n; ++i)
        joining[i] = joiningOf(chars[i]);

    // Whether the character at i reaches to the previous or the next
    // non-transparent character (and that one reaches back).
    const auto neighbour = [&](qsizetype i, int step) -> qsizetype {
        // Leaving the text at either end gives -1, which both callers below treat as no neighbour.
        for (qsizetype k = i + step; k >= 0 && k < n; k += step)
            if (joining[k] != Joining::Transparent)
                return k;
        return -1;
    };
    const auto joinsPrevious = [&](qsizetype i) {
        const qsizetype p = neighbour(i, -1);
        // Both sides must agree: in beh then alef, alef joins back and beh joins forward, so they
        // connect; in alef then beh, alef does not reach forward and they stay apart.
        return joinsBackward(joining[i]) && p >= 0 && joinsForward(joining[p]);
    };
    const auto joinsNext = [&](qsizetype i) {
        const qsizetype q = neighbour(i, 1);
        return joinsForward(joining[i]) && q >= 0 && joinsBackward(joining[q]);
    };

    QString shaped;
    shaped.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = chars[i];
        const Forms* forms = formsOf(c);
        // Blanks, digits, Latin letters, tatweel and remaining marks are copied unchanged.
        if (!forms) {
            shaped += QChar(c);
            continue;
        }
        const bool before = joinsPrevious(i);
        // Matches alef, lam, lam, heh, and must come before the lam-alef and single-letter steps,
        // which would use up its letters. A beh in front joins the alef, so the word is then
        // shaped letter by letter; a waw in front does not join forward, so the ligature is used.
        if (c == 0x0627 && i + 3 < n && chars[i + 1] == 0x0644 && chars[i + 2] == 0x0644 && chars[i + 3] == 0x0647
            && !before && !joinsNext(i + 3)) {
            shaped += QChar(kAllah);
            // Three here and one from the loop step past all four letters.
            i += 3;
            continue;
        }
        // Two forms are enough because an alef never joins forward. For seen, lam, alef, meem the
        // result is U+FEB3, U+FEFC, U+FEE1: the seen is initial, the ligature final, and the meem
        // isolated because the alef before it ends the join.
        if (c == 0x0644 && i + 1 < n && isAlef(chars[i + 1])) {
            shaped += QChar(lamAlefOf(chars[i + 1])[before ? 1 : 0]);
            ++i;
            continue;
        }
        // Both joins give the medial form, one gives final or initial, none gives isolated. Beh,
        // yeh, teh become U+FE91, U+FEF4, U+FE96.
        const bool after = joinsNext(i);
        const Form form = before && after ? Medial : before ? Final : after ? Initial : Isolated;
        const char16_t shape = forms->forms[form];
        // With the present table the joining classes ask for no form that is 0; the fallback
        // covers a row added with a gap, which would otherwise put a null character into the text.
        shaped += QChar(shape ? shape : forms->forms[Isolated]);
    }
    return shaped;
}

pdfkit::TextStyle latinFirst(const pdfkit::TextStyle& style)
{
    // Works on a copy, so the caller's style can go on to serve Arabic text. A style with fewer
    // than two families is returned as it is.
    pdfkit::TextStyle swapped = style;
    if (swapped.families.size() > 1)
        swapped.families.swapItemsAt(0, 1);
    return swapped;
}

pdfkit::NodePtr labeledValue(const QString& label, const pdfkit::TextStyle& style, const QString& value)
{
    // Only the value is tested; the label is laid out as Latin text whatever follows it.
    const bool arabic = isArabicText(value);
    // AlignAbsolute keeps left and right physical, so the direction passed beside it does not
    // mirror the alignment.
    const pdfkit::NodePtr labelText =
        pdfkit::text(label, latinFirst(style), Qt::AlignLeft | Qt::AlignAbsolute, pdfkit::Direction::LeftToRight);
    const pdfkit::NodePtr valueText =
        arabic ? pdfkit::text(fixArabic(value), style, Qt::AlignRight | Qt::AlignAbsolute, pdfkit::Direction::RightToLeft)
               : pdfkit::text(value, latinFirst(style), Qt::AlignLeft | Qt::AlignAbsolute, pdfkit::Direction::LeftToRight);
    // The row's own direction is fixed, so the label stays on the left of an Arabic value too.
    return pdfkit::row({pdfkit::natural(labelText), pdfkit::natural(valueText)}, 0, pdfkit::Cross::Centre,
                       Qt::LeftToRight);
}

pdfkit::NodePtr adaptiveText(const QString& text, const pdfkit::TextStyle& style)
{
    // The first strong letter decides for the whole text: a mixed text that starts with a Latin
    // letter is not shaped at all, even in its Arabic part.
    if (isArabicText(text))
        return pdfkit::text(fixArabic(text), style, Qt::AlignRight | Qt::AlignAbsolute, pdfkit::Direction::RightToLeft);
    return pdfkit::text(text, latinFirst(style), Qt::AlignLeft | Qt::AlignAbsolute, pdfkit::Direction::LeftToRight);
}

} // namespace report_text
