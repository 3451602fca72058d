#include "platform/map/AnnotationView.h"

#include <algorithm>
#include <cmath>

#include "platform/map/MapView.h"
#include "platform/ui/Label.h"

namespace plat {
namespace {

// A press that wanders less than this is still a tap, not a drag.
constexpr double kDragSlop = 4;
constexpr double kCalloutFontSize = 12;
// Around the callout's lines inside its box, and between the box and the map's edges.
constexpr double kCalloutPadding = 8;
constexpr double kCalloutInset = 4;
constexpr double kCalloutMargin = 4;
// Between the callout and the view's head above it, or its tip below it.
constexpr double kCalloutGap = 4;

std::shared_ptr<Label> calloutLine() {
    auto line = std::make_shared<Label>();
    line->setFont(Font::systemFontOfSize(kCalloutFontSize));
    line->setNumberOfLines(1);
    line->setLineBreakMode(LineBreakMode::TruncateTail);
    line->setTextAlignment(TextAlignment::Center);
    return line;
}

}  // namespace

AnnotationView::AnnotationView(std::shared_ptr<Annotation> annotation, std::string reuseIdentifier)
    : View(Rect(0, 0, 16, 24)),
      annotation_(std::move(annotation)),
      reuseIdentifier_(std::move(reuseIdentifier)) {}

void AnnotationView::setAnnotation(std::shared_ptr<Annotation> annotation) {
    annotation_ = std::move(annotation);
    setCalloutShown(false);
}

bool AnnotationView::isCalloutShown() const { return callout_ && callout_->superview() == this; }

std::string AnnotationView::calloutText() const {
    if (!isCalloutShown()) return {};
    const std::string& subtitle = calloutSubtitle_->text();
    return subtitle.empty() ? calloutTitle_->text() : calloutTitle_->text() + "\n" + subtitle;
}

void AnnotationView::setCalloutShown(bool shown) {
    if (!shown || !annotation_) {
        if (callout_) callout_->removeFromSuperview();
        return;
    }
    if (!callout_) {
        callout_ = std::make_shared<View>();
        callout_->setBackgroundColor(Color::white());
        callout_->setUserInteractionEnabled(false);
        calloutTitle_ = calloutLine();
        calloutSubtitle_ = calloutLine();
        callout_->addSubview(calloutTitle_);
        callout_->addSubview(calloutSubtitle_);
    }
    calloutTitle_->setText(annotation_->title());
    calloutSubtitle_->setText(annotation_->subtitle());
    addSubview(callout_);
    placeCallout();
}

void AnnotationView::setFrame(const Rect& frame) {
    View::setFrame(frame);
    placeCallout();
}

void AnnotationView::placeCallout() {
    if (!isCalloutShown()) return;
    // The title on one line and the subtitle, when there is one, on the next; each as wide as it is
    // (measured as the renderer sets it), within the map, and ending in "…" where the map is too narrow.
    const View* map = superview();
    const Font& font = calloutTitle_->font();
    const Size title = font.sizeOfText(calloutTitle_->text(), 0, 1);
    const bool hasSubtitle = !calloutSubtitle_->text().empty();
    const Size subtitle = hasSubtitle ? font.sizeOfText(calloutSubtitle_->text(), 0, 1) : Size{};
    const double lineHeight = std::ceil(std::max({title.height, subtitle.height, font.lineHeight()}));
    double width = std::max(title.width, subtitle.width) + 2 * kCalloutPadding;
    if (map) width = std::min(width, map->bounds().width() - 2 * kCalloutMargin);
    width = std::max(width, 2 * kCalloutPadding);
    const double height = lineHeight * (hasSubtitle ? 2 : 1) + 2 * kCalloutInset;
    const double lineWidth = width - 2 * kCalloutPadding;
    calloutTitle_->setFrame(Rect(kCalloutPadding, kCalloutInset, lineWidth, lineHeight));
    calloutSubtitle_->setHidden(!hasSubtitle);
    calloutSubtitle_->setFrame(Rect(kCalloutPadding, kCalloutInset + lineHeight, lineWidth, lineHeight));

    // Worked out in the map's coordinates (the superview's), then set in this view's.
    const Rect pin = frame();
    double x = pin.midX() - width / 2;
    double y = pin.minY() - kCalloutGap - height;
    if (map) {
        const Rect area = map->bounds();
        if (y < area.minY()) y = pin.maxY() + kCalloutGap;
        y = std::clamp(y, area.minY(), std::max(area.minY(), area.maxY() - height));
        x = std::clamp(x, area.minX() + kCalloutMargin,
                       std::max(area.minX() + kCalloutMargin, area.maxX() - kCalloutMargin - width));
    }
    callout_->setFrame(Rect(x - pin.x(), y - pin.y(), width, height));
}

MapView* AnnotationView::mapView() const { return dynamic_cast<MapView*>(superview()); }

void AnnotationView::touchesBegan(const Touch& touch) {
    dragging_ = false;
    wandered_ = false;
    MapView* map = mapView();
    if (!map || !annotation_) return;
    touchStart_ = touch.locationInView(*map);
    tipAtStart_ = map->pointForCoordinate(annotation_->coordinate());
    coordinateAtStart_ = annotation_->coordinate();
}

void AnnotationView::touchesMoved(const Touch& touch) {
    MapView* map = mapView();
    if (!map || !annotation_) return;
    const Point at = touch.locationInView(*map);
    const double dx = at.x - touchStart_.x;
    const double dy = at.y - touchStart_.y;
    if (!wandered_ && std::hypot(dx, dy) < kDragSlop) return;
    wandered_ = true;
    if (!draggable_) return;
    dragging_ = true;
    map->moveAnnotation(*this, map->coordinateForPoint({tipAtStart_.x + dx, tipAtStart_.y + dy}));
}

void AnnotationView::touchesEnded(const Touch&) {
    dragging_ = false;
    // A finger that slid away did not mean this pin.
    if (wandered_) return;
    if (MapView* map = mapView()) {
        map->tapAnnotation(*this);
    } else if (canShowCallout_) {
        setCalloutShown(!isCalloutShown());
    }
}

void AnnotationView::touchesCancelled(const Touch&) {
    if (!dragging_) return;
    dragging_ = false;
    if (MapView* map = mapView()) map->moveAnnotation(*this, coordinateAtStart_);
}

}  // namespace plat
