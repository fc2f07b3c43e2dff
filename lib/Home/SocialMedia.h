#pragma once
// The school's contact hub, page 3 of the main shell: a banner with two quick
// actions (WhatsApp chat, call), the social channels, the telephone numbers
// and the branch locations as cards, and the school's address. Every entry
// comes from the settings; every card opens a link outside the application.
// The page sends no request, has no title bar of its own (the shell's stays
// above it), draws with its own light and dark palette and lays itself out in
// one or two columns by its width.

#include <QAbstractButton>
#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class ElidedLabel;
class QPainter;
class Languages;
class QLabel;
class QScrollArea;
class QVariantAnimation;

namespace socialmedia {

class CardEffect;
class ClampedText;

// The page's accent: section icons, the badge icon, telephone and branch cards.
inline const QColor kAccent{0x00, 0x89, 0x7B};
inline constexpr qreal kGridSpacing = 12;
inline constexpr int kCardRadius = 18;

struct SocialItem {
    QString icon;   // interface icon name
    QString key;    // "facebook", "whatsapp", "instagram", "website"
    QString url;    // empty when the setting is missing: the card still shows
    QColor color;   // the channel's brand colour
};

struct PhoneItem {
    QString display;  // national form, as shown and copied
    QString tel;      // "tel:" link in international form
};

struct BranchItem {
    QString name;
    double lat = 0;
    double lng = 0;
    // The web map search for the position.
    QString uri() const;
};

// The configured entries, in the page's order.
QList<SocialItem> socialItems();
QList<PhoneItem> phoneItems();
QList<BranchItem> branchItems();
// The url of the first social item keyed "whatsapp".
QString whatsappUrl();
// The banner's "call now" link.
QString callUrl();

// "https://www.google.com/maps/search/?api=1&query=<lat>,<lng>", the numbers
// in plain decimal notation (shortest form that reads back the same value).
QString branchMapUri(double lat, double lng);
// The card label of a channel key; an unknown key is its own label.
QString getLabel(const Languages& texts, const QString& key);
// country + " / " + branch address line, in the interface language.
QString locationText(const Languages& texts);

// The adaptive grid's rule for a width: as many tiles of at least
// minTileWidth as fit (1..maxColumns, at most itemCount), then fewer until
// every row is full.
int gridColumns(qreal width, qreal minTileWidth, int maxColumns, int itemCount, qreal spacing = kGridSpacing);
qreal gridTileWidth(qreal width, int columns, qreal spacing = kGridSpacing);

// The page's six colours, by the theme's brightness.
struct Palette {
    QColor background;
    QColor surface;
    QColor border;
    QColor text;
    QColor muted;
    QColor accentSoft;

    static Palette light();
    static Palette dark();
    static Palette of(bool dark);
    // By the theme of the scope around context.
    static Palette of(const QWidget* context);
    friend bool operator==(const Palette&, const Palette&) = default;
};

struct ColorX {
    // colour with its alpha set to fraction × 255, rounded half away from
    // zero and held within 0..255.
    static QColor op(const QColor& colour, double fraction);
};

// A card that answers the pointer: its border takes the accent and its shadow
// deepens while hovered; it shrinks a little while pressed. A tap runs onTap.
// The shadow is drawn by the page under the card (it reaches past the grid's
// bounds), from shadowColor(), shadowOffset() and shadowBlur().
class TapCard : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kHoverMs = 200;
    static constexpr int kPressMs = 120;
    static constexpr qreal kPressedScale = 0.97;

    TapCard(QWidget* child, std::function<void()> onTap, const QColor& accent, const QMargins& padding,
            int radius = kCardRadius, QWidget* parent = nullptr);

    QWidget* child() const { return m_child; }
    QColor accent() const { return m_accent; }
    int radius() const { return m_radius; }

    bool isHovered() const { return m_hovered; }
    bool isPressedDown() const { return m_pressed; }
    // The drawn state, following the animations.
    qreal scale() const { return m_scale; }
    QColor surfaceColor() const { return m_palette.surface; }
    QColor borderColor() const;
    QColor shadowColor() const;
    qreal shadowOffset() const;
    qreal shadowBlur() const;

    void setCardPalette(const Palette& palette);
    const Palette& cardPalette() const { return m_palette; }
    // The grid's entrance fade.
    void setEntranceOpacity(qreal opacity);
    qreal entranceOpacity() const { return m_opacity; }

    // The card's shadow, for the widget painting under it; cardRect is the
    // card's rectangle in the painter's coordinates.
    void paintShadow(QPainter& painter, const QRectF& cardRect) const;

signals:
    // Something the shadow depends on changed (hover, press, entrance).
    void shadowChanged();

protected:
    // Recolours the content for the card's palette.
    virtual void restyleContent() {}
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyPadding();
    void setHovered(bool hovered);
    void setPressed(bool pressed);
    void updateEffect();

    QWidget* m_child = nullptr;
    QMargins m_padding;  // left is the start side
    QColor m_accent;
    int m_radius;
    Palette m_palette = Palette::light();
    bool m_hovered = false;
    bool m_pressed = false;
    qreal m_hoverProgress = 0;
    qreal m_scale = 1;
    qreal m_opacity = 1;
    QVariantAnimation* m_hoverAnimation = nullptr;
    QVariantAnimation* m_scaleAnimation = nullptr;
    CardEffect* m_effect = nullptr;
};

// A social channel: its brand tile, its label and an outward arrow.
class SocialCard : public TapCard {
    Q_OBJECT
public:
    SocialCard(const SocialItem& item, const QString& label, std::function<void(const QString&)> open,
               QWidget* parent = nullptr);
    const SocialItem& item() const { return m_item; }
    QString label() const;
    void setLabel(const QString& label);

protected:
    void restyleContent() override;

private:
    SocialItem m_item;
    ElidedLabel* m_label = nullptr;
    QLabel* m_arrow = nullptr;
};

// A telephone number: a tap dials it, the copy button copies its shown form.
class PhoneCard : public TapCard {
    Q_OBJECT
public:
    PhoneCard(const PhoneItem& item, std::function<void(const QString&)> open,
              std::function<void(const QString&)> copied, QWidget* parent = nullptr);
    const PhoneItem& item() const { return m_item; }
    QAbstractButton* copyButton() const { return m_copy; }
    // Puts the shown number on the clipboard and reports it.
    void copy();

protected:
    void restyleContent() override;
    void changeEvent(QEvent* event) override;

private:
    void alignNumber();

    PhoneItem m_item;
    ElidedLabel* m_caption = nullptr;
    ElidedLabel* m_number = nullptr;
    QAbstractButton* m_copy = nullptr;
    std::function<void(const QString&)> m_copied;
};

// A branch: its name (up to two lines) and a tap that opens its map search.
class BranchCard : public TapCard {
    Q_OBJECT
public:
    BranchCard(const BranchItem& item, std::function<void(const QString&)> open, QWidget* parent = nullptr);
    const BranchItem& item() const { return m_item; }
    // The name as drawn (two lines at most).
    QWidget* nameLabel() const;
    QStringList shownNameLines() const;

protected:
    void restyleContent() override;

private:
    BranchItem m_item;
    ClampedText* m_name = nullptr;
    ElidedLabel* m_hint = nullptr;
    QLabel* m_mapIcon = nullptr;
    QWidget* m_directions = nullptr;
};

// itemCount tiles of equal width in full rows, spacing apart both ways, in
// the reading direction. Each tile fades and rises in once, by its index.
class AdaptiveGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int kEntranceMs = 450;
    static constexpr int kStaggerMs = 80;
    static constexpr int kRise = 28;

    using ItemBuilder = std::function<TapCard*(int index, QWidget* parent)>;
    AdaptiveGrid(int itemCount, qreal minTileWidth, int maxColumns, qreal spacing, const ItemBuilder& itemBuilder,
                 QWidget* parent = nullptr);

    int itemCount() const { return int(m_items.size()); }
    const QList<TapCard*>& items() const { return m_items; }
    int columns() const { return gridColumns(width(), m_minTileWidth, m_maxColumns, itemCount(), m_spacing); }
    qreal tileWidth() const { return gridTileWidth(width(), columns(), m_spacing); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QList<int> rowHeights(int width) const;
    void place();

    qreal m_minTileWidth;
    int m_maxColumns;
    qreal m_spacing;
    QList<TapCard*> m_items;
    QVariantAnimation* m_entrance = nullptr;
    qreal m_entranceTime = -1;  // ms into the entrance; < 0 when done
    bool m_entered = false;
};

// A titled block: a header row (icon tile, title, divider) over its grid.
class Section : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeaderHeight = 34;
    static constexpr int kHeaderGap = 16;

    Section(const QString& icon, const QString& title, AdaptiveGrid* child, QWidget* parent = nullptr);
    QString icon() const { return m_icon; }
    QString title() const { return m_title; }
    AdaptiveGrid* child() const { return m_child; }
    void setSectionPalette(const Palette& palette);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_icon;
    QString m_title;
    AdaptiveGrid* m_child;
    Palette m_palette = Palette::light();
};

// A plain filled circle (the banner's decoration), clipped to its parent's
// shape when one is given.
class Circle : public QWidget {
    Q_OBJECT
public:
    Circle(int size, const QColor& color, QWidget* parent = nullptr);
    int diameter() const { return width(); }
    QColor color() const { return m_color; }
    // The outline to stay inside, in the parent's coordinates.
    void setClip(const QPainterPath& parentShape);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    QPainterPath m_clip;  // in the parent's coordinates; empty: no clip
};

class Hero;
class LocationBadge;
class ContentCanvas;
class Toast;

} // namespace socialmedia

class SocialMedia : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWideWidth = 600;
    static constexpr int kTwoColumnWidth = 900;
    static constexpr int kMaxContentWidth = 1080;
    static constexpr int kColumnGap = 32;
    static constexpr int kSectionGap = 30;
    static constexpr int kToastMs = 4000;

    explicit SocialMedia(QWidget* parent = nullptr);
    ~SocialMedia() override;

    // Opens link outside the application; a link that cannot be opened here
    // shows the page's error message.
    void openUri(const QString& link);
    // The page's own short message; it replaces the one shown.
    void toast(const QString& text, const QString& icon);

    socialmedia::Section* socialSection() const { return m_social; }
    socialmedia::Section* phoneSection() const { return m_phones; }
    socialmedia::Section* branchSection() const { return m_branches; }
    QWidget* hero() const;
    QWidget* locationBadge() const;
    QScrollArea* scrollArea() const { return m_area; }
    // The message shown now, or null.
    QWidget* currentToast() const;
    socialmedia::Palette pagePalette() const { return m_palette; }
    bool isTwoColumn() const;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void restyle();
    void retranslate();

    socialmedia::Palette m_palette = socialmedia::Palette::light();
    QScrollArea* m_area = nullptr;
    socialmedia::ContentCanvas* m_canvas = nullptr;
    socialmedia::Hero* m_hero = nullptr;
    socialmedia::Section* m_social = nullptr;
    socialmedia::Section* m_phones = nullptr;
    socialmedia::Section* m_branches = nullptr;
    socialmedia::LocationBadge* m_badge = nullptr;
    QPointer<socialmedia::Toast> m_toast;
    QPointer<QObject> m_scope;
};
