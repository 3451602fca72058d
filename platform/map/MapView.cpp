/*
 * Maps between coordinates and points through the region, a centre plus spans in degrees spread
 * linearly over the frame, with latitude growing upwards. Changes to the region, the frame or the
 * annotations only mark the view for layout; layoutSubviews then places every annotation view by
 * its coordinate, and stepDrops does the same for falling pins on each timer tick. The selection
 * is one annotation pointer, checked again in place whenever a view moves.
 */
#include "platform/map/MapView.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/RunLoop.h"
#include "platform/map/LocationManager.h"
#include "platform/map/LocationSource.h"
#include "platform/map/PinAnnotationView.h"
#include "platform/ui/DrawContext.h"

namespace plat {
namespace {

// About two kilometres from top to bottom: a street map's scale.
constexpr double kDefaultLatitudeSpan = 0.02;
// The smallest span showAnnotations gives, so points lying close together or on one spot never
// shrink the region below it.
constexpr double kMinimumSpan = 0.002;
// Room around fitted annotations, as a share of their extent.
constexpr double kFitMargin = 0.3;
// A falling pin moves often enough to look smooth.
constexpr double kDropFrameInterval = 1.0 / 60;

}  // namespace

MapView::MapView(const Rect& frame) : View(frame) {
    // Anything placed past the edges, such as a pin starting its drop above the top, is cut off.
    setClipsToBounds(true);
    resetSpanForAspect();
}

MapView::~MapView() {
    // Signing out keeps the location source from holding a pointer to a destroyed view; fixes
    // already posted are skipped because life_ expires with it.
    LocationSource::shared().detach(*this);
    if (dropTimer_) dropTimer_->invalidate();
}

void MapView::resetSpanForAspect() {
    region_.latitudeDelta = kDefaultLatitudeSpan;
    const double h = frame().height();
    // The longitude span follows the frame's shape, so a 300 by 600 frame gets 0.02 by 0.01
    // degrees; a zero height falls back to a square span.
    region_.longitudeDelta = h > 0 ? kDefaultLatitudeSpan * frame().width() / h : kDefaultLatitudeSpan;
}

void MapView::setFrame(const Rect& frame) {
    View::setFrame(frame);
    // The span is kept; only the views are placed again for the new size.
    markNeedsLayout();
}

void MapView::setShowsUserLocation(bool shows) {
    // Repeating the same value neither asks for permission again nor signs in twice.
    if (shows == showsUserLocation_) return;
    showsUserLocation_ = shows;
    setNeedsDisplay();
    if (shows) {
        if (LocationManager::authorizationStatus() == AuthorizationStatus::NotDetermined) {
            LocationManager::requestForMapView();
        }
        LocationSource::shared().attach(*this);
    } else {
        LocationSource::shared().detach(*this);
        if (userLocationView_) userLocationView_->removeFromSuperview();
    }
}

void MapView::setUserTrackingMode(UserTrackingMode mode, bool /*animated*/) {
    trackingMode_ = mode;
    // Without a fix yet, the centre moves only when the first fix arrives.
    if (mode != UserTrackingMode::None && userLocation_->hasLocation()) {
        setCenterCoordinate(userLocation_->coordinate(), false);
    }
}

void MapView::deliverFix(Coordinate coordinate, std::optional<double> heading, bool updatingLocation) {
    if (!showsUserLocation_) return;
    // The delegate may let this view go while it hears of the fix.
    auto keep = weak_from_this().lock();
    if (heading) userLocation_->setHeading(*heading);
    if (updatingLocation) {
        // The user location view is asked for only on the first fix; when the delegate gives none,
        // drawRect paints a dot instead.
        const bool first = !userLocation_->hasLocation();
        userLocation_->setLocation(coordinate);
        if (first) {
            if (MapViewDelegate* d = delegate_.get()) {
                auto hold = delegate_.keepAlive();
                userLocationView_ = d->viewForAnnotation(*this, userLocation_);
            }
            if (userLocationView_) addSubview(userLocationView_);
        }
        if (trackingMode_ != UserTrackingMode::None) setCenterCoordinate(coordinate, false);
        markNeedsLayout();
    }
    if (MapViewDelegate* d = delegate_.get()) {
        auto hold = delegate_.keepAlive();
        d->didUpdateUserLocation(*this, *userLocation_, updatingLocation);
    }
}

std::shared_ptr<AnnotationView> MapView::makeView(const std::shared_ptr<Annotation>& annotation) {
    std::shared_ptr<AnnotationView> view;
    if (MapViewDelegate* d = delegate_.get()) {
        auto hold = delegate_.keepAlive();
        view = d->viewForAnnotation(*this, annotation);
    }
    // The fallback pin has an empty reuse identifier, so it never enters the reuse pool.
    if (!view) view = std::make_shared<PinAnnotationView>(annotation, std::string());
    // Set on a delegate's view too, since a dequeued view may still carry the annotation it last
    // showed.
    view->setAnnotation(annotation);
    return view;
}

void MapView::addAnnotation(std::shared_ptr<Annotation> annotation) {
    addAnnotations({std::move(annotation)});
}

void MapView::addAnnotations(const std::vector<std::shared_ptr<Annotation>>& annotations) {
    for (const auto& annotation : annotations) {
        // Annotations are keyed by address: a null one or one already added is skipped.
        if (!annotation || views_.count(annotation.get())) continue;
        annotations_.push_back(annotation);
        auto view = makeView(annotation);
        views_[annotation.get()] = view;
        addSubview(view);
        if (auto* pin = dynamic_cast<PinAnnotationView*>(view.get()); pin && pin->animatesDrop())
            startDrop(*view);
    }
    markNeedsLayout();
}

void MapView::removeAnnotation(const std::shared_ptr<Annotation>& annotation) {
    removeAnnotations({annotation});
}

void MapView::removeAnnotations(std::vector<std::shared_ptr<Annotation>> annotations) {
    for (const auto& annotation : annotations) {
        if (!annotation) continue;
        auto found = views_.find(annotation.get());
        if (found == views_.end()) continue;
        // The copy keeps the view alive after its map entry is erased.
        std::shared_ptr<AnnotationView> view = found->second;
        views_.erase(found);
        drops_.erase(view.get());
        // The view's entry is already gone, so its callout is closed below on the view itself.
        if (selected_ == annotation) selected_.reset();
        std::erase(annotations_, annotation);
        view->removeFromSuperview();
        view->setCalloutShown(false);
        // Only views with a reuse identifier are pooled; the map keeps no others.
        if (!view->reuseIdentifier().empty()) reusePool_[view->reuseIdentifier()].push_back(view);
    }
}

std::shared_ptr<AnnotationView> MapView::viewForAnnotation(const Annotation& annotation) const {
    if (&annotation == userLocation_.get()) return userLocationView_;
    auto found = views_.find(&annotation);
    return found == views_.end() ? nullptr : found->second;
}

std::shared_ptr<AnnotationView> MapView::dequeueReusableAnnotationViewWithIdentifier(
    const std::string& identifier) {
    auto pool = reusePool_.find(identifier);
    if (pool == reusePool_.end() || pool->second.empty()) return nullptr;
    // The pool is last in, first out: the most recently removed view comes back first.
    auto view = pool->second.back();
    pool->second.pop_back();
    return view;
}

void MapView::setCenterCoordinate(Coordinate center, bool /*animated*/) {
    // A position no map can show (an overflowing number in a reply) leaves the map where it is.
    if (!std::isfinite(center.latitude) || !std::isfinite(center.longitude)) return;
    region_.center = center;
    markNeedsLayout();
}

void MapView::showAnnotations(const std::vector<std::shared_ptr<Annotation>>& annotations, bool animated) {
    std::vector<Coordinate> points;
    for (const auto& annotation : annotations) {
        if (annotation && std::isfinite(annotation->coordinate().latitude) &&
            std::isfinite(annotation->coordinate().longitude)) {
            points.push_back(annotation->coordinate());
        }
    }
    if (points.empty()) return;
    if (points.size() == 1) {
        setCenterCoordinate(points.front(), animated);
        return;
    }
    // On a 300 by 600 view, latitudes 10 and 10.1 with longitudes 20 and 20.4 give spans 0.13 and
    // 0.52; aspect 0.5 lifts the latitude span to 1.04, so the region is 1.04 by 0.52 degrees.
    auto [minLat, maxLat] = std::minmax_element(points.begin(), points.end(),
                                                [](auto& a, auto& b) { return a.latitude < b.latitude; });
    auto [minLng, maxLng] = std::minmax_element(points.begin(), points.end(),
                                                [](auto& a, auto& b) { return a.longitude < b.longitude; });
    const double latExtent = maxLat->latitude - minLat->latitude;
    const double lngExtent = maxLng->longitude - minLng->longitude;
    // Halves are added rather than the sum halved, so two large finite values do not overflow.
    const Coordinate center{minLat->latitude / 2 + maxLat->latitude / 2,
                            minLng->longitude / 2 + maxLng->longitude / 2};
    const double w = frame().width();
    const double h = frame().height();
    const double aspect = h > 0 && w > 0 ? w / h : 1;
    double latSpan = std::max(latExtent * (1 + kFitMargin), kMinimumSpan);
    double lngSpan = std::max(lngExtent * (1 + kFitMargin), kMinimumSpan);
    // Keep the view's aspect: widen whichever span is short.
    latSpan = std::max(latSpan, lngSpan / aspect);
    // Positions no map can show (overflowing numbers in a reply) leave the map where it is.
    if (!std::isfinite(center.latitude) || !std::isfinite(center.longitude) || !std::isfinite(latSpan) ||
        !std::isfinite(latSpan * aspect)) {
        return;
    }
    region_.center = center;
    region_.latitudeDelta = latSpan;
    region_.longitudeDelta = latSpan * aspect;
    markNeedsLayout();
}

Point MapView::pointForCoordinate(Coordinate coordinate) const {
    const double w = frame().width();
    const double h = frame().height();
    // With longitudeDelta 0.01 on a 300-wide view, a longitude 0.005 east of the centre lands at x
    // 300, the right edge; y grows downwards, so a higher latitude gives a smaller y. Nothing is
    // clamped: off-map positions give points outside the bounds.
    const double x = w / 2 + (coordinate.longitude - region_.center.longitude) / region_.longitudeDelta * w;
    const double y = h / 2 - (coordinate.latitude - region_.center.latitude) / region_.latitudeDelta * h;
    return {x, y};
}

Coordinate MapView::coordinateForPoint(Point point) const {
    const double w = frame().width();
    const double h = frame().height();
    // A view with no size maps every point to the centre instead of dividing by zero.
    if (w <= 0 || h <= 0) return region_.center;
    return {region_.center.latitude - (point.y - h / 2) / h * region_.latitudeDelta,
            region_.center.longitude + (point.x - w / 2) / w * region_.longitudeDelta};
}

bool MapView::showsPoint(Point point) const {
    return point.x >= 0 && point.x <= bounds().width() && point.y >= 0 && point.y <= bounds().height();
}

void MapView::selectAnnotation(const std::shared_ptr<Annotation>& annotation) {
    auto view = annotation ? viewForAnnotation(*annotation) : nullptr;
    if (!view || view->superview() != this) return;
    // A pin beyond the map's edges has no place for a callout that would point at it.
    if (!showsPoint(pointForCoordinate(annotation->coordinate()))) return;
    // The previous selection's callout closes first; selecting the current one again keeps it
    // open.
    if (selected_ != annotation) deselectAnnotation();
    selected_ = annotation;
    if (view->canShowCallout()) {
        view->setCalloutShown(true);
        // The callout lies over the pins around it.
        bringSubviewToFront(*view);
    }
}

void MapView::deselectAnnotation() {
    if (!selected_) return;
    if (auto view = viewForAnnotation(*selected_)) view->setCalloutShown(false);
    selected_.reset();
}

void MapView::tapAnnotation(AnnotationView& view) {
    // A view without an annotation is passed on, and selectAnnotation ignores it.
    if (view.annotation() && view.annotation() == selected_) {
        deselectAnnotation();
    } else {
        selectAnnotation(view.annotation());
    }
}

void MapView::moveAnnotation(AnnotationView& view, Coordinate coordinate) {
    if (!view.annotation() || view.superview() != this) return;
    // A dragged pin stops falling and takes the finger's position at once; place may then close
    // its callout if it left the map.
    drops_.erase(&view);
    view.annotation()->setCoordinate(coordinate);
    place(view);
}

// A touch ending on the map closes the selection.
void MapView::touchesEnded(const Touch&) { deselectAnnotation(); }

void MapView::startDrop(const AnnotationView& view) {
    drops_[&view] = RunLoop::main().now();
    // One timer serves all falling views; it is started only when none is running.
    if (dropTimer_ && dropTimer_->isValid()) return;
    // The timer holds only a weak pointer, so it does not keep the map alive.
    std::weak_ptr<Object> weak = weak_from_this();
    dropTimer_ = Timer::scheduled(kDropFrameInterval, true, [weak](Timer&) {
        if (auto self = weak.lock()) static_cast<MapView&>(*self).stepDrops();
    });
}

void MapView::stepDrops() {
    for (const auto& [annotation, view] : views_) {
        if (drops_.count(view.get())) place(*view);
    }
    // The timer stops once every drop has landed, and starts again with the next startDrop.
    if (drops_.empty() && dropTimer_) {
        dropTimer_->invalidate();
        dropTimer_.reset();
    }
}

void MapView::place(AnnotationView& view) {
    if (!view.annotation()) return;
    const Point p = pointForCoordinate(view.annotation()->coordinate());
    const Size s = view.frame().size;
    double top = p.y - s.height;
    if (auto drop = drops_.find(&view); drop != drops_.end()) {
        // Falls from just above the map's top edge, gathering speed as it goes.
        const double t = std::clamp((RunLoop::main().now() - drop->second) / kDropDuration, 0.0, 1.0);
        // The square of t gives the growing speed: with a final top of 100 and height 40, halfway
        // in time the top is -40 + 140 × 0.25 = -5. At t = 1 the drop ends and the view rests in
        // its place.
        top = -s.height + (top + s.height) * t * t;
        if (t >= 1) drops_.erase(drop);
    }
    // The bottom centre sits on the coordinate's point.
    view.setFrame(Rect(p.x - s.width / 2, top, s.width, s.height));
    // A callout held at the edge would point at nothing: one whose pin left the map (dragged or moved
    // out) closes.
    if (selected_ && selected_ == view.annotation() && !showsPoint(p)) deselectAnnotation();
}

void MapView::layoutSubviews() {
    // The grid and the user's dot are drawn by drawRect from the region and the fix: both change
    // only through a new layout.
    setNeedsDisplay();
    for (const auto& [annotation, view] : views_) place(*view);
    // The user location view is placed like any annotation view, by its annotation's coordinate.
    if (userLocationView_) place(*userLocationView_);
}

void MapView::drawRect(const Rect& rect) {
    DrawContext* context = DrawContext::current();
    if (!context) return;
    context->fillRect(rect, Color::rgb255(242, 239, 233));
    const Color line = Color::rgb255(220, 216, 208);
    for (double x = 0; x < rect.width(); x += 40) context->fillRect(Rect(x, 0, 1, rect.height()), line);
    for (double y = 0; y < rect.height(); y += 40) context->fillRect(Rect(0, y, rect.width(), 1), line);
    // The blue dot is drawn only when the delegate gave no view for the user location.
    if (showsUserLocation_ && userLocation_->hasLocation() && !userLocationView_) {
        const Point p = pointForCoordinate(userLocation_->coordinate());
        context->fillRect(Rect(p.x - 5, p.y - 5, 10, 10), Color::rgb255(30, 120, 240));
    }
}

}  // namespace plat
