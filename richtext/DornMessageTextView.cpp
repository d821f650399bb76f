#include "richtext/DornMessageTextView.h"

#include "frame/Style.h"
#include "platform/foundation/NotificationCenter.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

// Where the hint stands, from the top left of the text.
constexpr double kPlaceHolderX = 10;
constexpr double kPlaceHolderY = 7;

QString shortened(const QString& text) {
    const int limit = DornMessageTextView::maxCharactersPerLine();
    if (text.size() <= limit) return text;
    return text.left(limit - 8).trimmed() + QStringLiteral("...");
}

}  // namespace

std::shared_ptr<DornMessageTextView> DornMessageTextView::initWithFrame(ui::Rect frame) {
    auto view = std::make_shared<DornMessageTextView>(frame);
    view->setUp();
    return view;
}

DornMessageTextView::DornMessageTextView(ui::Rect frame) : ui::TextView(frame) {}

DornMessageTextView::~DornMessageTextView() {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

int DornMessageTextView::maxCharactersPerLine() {
    return 33;  // every device here is a phone
}

void DornMessageTextView::setUp() {
    // This view's own changes only, for as long as it lives.
    platform::NotificationCenter::defaultCenter().addObserver(
        static_cast<const void*>(this), ui::kTextViewTextDidChangeNotification,
        [this](const platform::Notification&) { textDidChange(); }, this);
    setAutoresizingMask(autoresizingMask() | ui::FlexibleWidth);
    setScrollIndicatorInsets({});
    setContentInset({});
    setScrollEnabled(true);
    setScrollsToTop(false);
    setBounces(false);
    setUserInteractionEnabled(true);
    setFont(Style::kRichTextFont);
    setTextColor(Style::kText);
    setBackgroundColor(Style::kSurface);
    setKeyboardAppearance(ui::KeyboardAppearance::Default);
    setKeyboardType(ui::KeyboardType::Default);
    setReturnKeyType(ui::ReturnKeyType::Default);
    setTextAlignment(ui::TextAlignment::Left);
}

void DornMessageTextView::setPlaceHolder(const QString& placeHolder) {
    if (placeHolder == placeHolder_) return;
    placeHolder_ = shortened(placeHolder);
    setNeedsDisplay();
}

void DornMessageTextView::setPlaceHolderTextColor(ui::Color color) {
    if (color == placeHolderTextColor_) return;
    placeHolderTextColor_ = color;
    setNeedsDisplay();
}

void DornMessageTextView::setText(const QString& text) {
    ui::TextView::setText(text);
    setNeedsDisplay();
}

void DornMessageTextView::setAttributedText(const ui::AttributedString& text) {
    ui::TextView::setAttributedText(text);
    setNeedsDisplay();
}

void DornMessageTextView::setFont(const ui::Font& font) {
    ui::TextView::setFont(font);
    setNeedsDisplay();
}

void DornMessageTextView::setTextAlignment(ui::TextAlignment alignment) {
    ui::TextView::setTextAlignment(alignment);
    setNeedsDisplay();
}

void DornMessageTextView::textDidChange() {
    setNeedsDisplay();
    setContentOffset({0, contentSize().height - bounds().height()}, true);
}

void DornMessageTextView::draw(QPainter& painter, const ui::Rect& rect) {
    ui::TextView::draw(painter, rect);
    if (!text().isEmpty() || !markedText().isEmpty() || placeHolder_.isEmpty()) return;
    // The hint stands in the content, as the text would.
    const ui::Point offset = contentOffset();
    const QRectF box(rect.x() + kPlaceHolderX - offset.x, rect.y() + kPlaceHolderY - offset.y, rect.width(),
                     rect.height());
    const QFont qfont = font().toQt();
    Qt::Alignment alignment = Qt::AlignLeft;
    if (textAlignment() == ui::TextAlignment::Center) alignment = Qt::AlignHCenter;
    if (textAlignment() == ui::TextAlignment::Right) alignment = Qt::AlignRight;
    painter.save();
    painter.setFont(qfont);
    painter.setPen(placeHolderTextColor_.toQt());
    painter.drawText(box, alignment | Qt::AlignTop | Qt::TextSingleLine,
                     QFontMetricsF(qfont).elidedText(placeHolder_, Qt::ElideRight, box.width()));
    painter.restore();
}
