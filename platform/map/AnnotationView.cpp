#include "platform/map/AnnotationView.h"

#include <algorithm>
#include <cmath>

#include "platform/map/MapView.h"
#include "platform/ui/Label.h"

namespace plat {
namespace {

// A press that wanders less than this is still a tap, not a drag.
constexpr double kDragSlop = 4;
constexpr Size kCalloutSize{160, 40};
// Between the callout and the view's head above it, or its tip below it.
constexpr double kCalloutGap = 4;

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
    return isCalloutShown() ? callout_->text() : std::string();
}

void AnnotationView::setCalloutShown(bool shown) {
    if (!shown || !annotation_) {
        if (callout_) callout_->removeFromSuperview();
        return;
    }
    if (!callout_) {
        callout_ = std::make_shared<Label>();
        callout_->setBackgroundColor(Color::white());
        callout_->setFont(Font::systemFontOfSize(12));
        callout_->setNumberOfLines(2);
        callout_->setTextAlignment(TextAlignment::Center);
    }
    std::string text = annotation_->title();
    if (!annotation_->subtitle().empty()) text += "\n" + annotation_->subtitle();
    callout_->setText(text);
    addSubview(callout_);
    placeCallout();
}

void AnnotationView::setFrame(const Rect& frame) {
    View::setFrame(frame);
    placeCallout();
}

void AnnotationView::placeCallout() {
    if (!isCalloutShown()) return;
    // Worked out in the map's coordinates (the superview's), then set in this view's.
    const Rect pin = frame();
    double x = pin.midX() - kCalloutSize.width / 2;
    double y = pin.minY() - kCalloutGap - kCalloutSize.height;
    if (const View* map = superview()) {
        const Rect area = map->bounds();
        if (y < area.minY()) y = pin.maxY() + kCalloutGap;
        y = std::clamp(y, area.minY(), std::max(area.minY(), area.maxY() - kCalloutSize.height));
        x = std::clamp(x, area.minX(), std::max(area.minX(), area.maxX() - kCalloutSize.width));
    }
    callout_->setFrame(Rect({x - pin.x(), y - pin.y()}, kCalloutSize));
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
