#include "platform/map/AnnotationView.h"

#include <cmath>

#include "platform/map/MapView.h"
#include "platform/ui/Label.h"

namespace plat {
namespace {

// A press that wanders less than this is still a tap, not a drag.
constexpr double kDragSlop = 4;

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
    callout_->setFrame(Rect(frame().width() / 2 - 80, -44, 160, 40));
    addSubview(callout_);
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
