#pragma once
// The view a map view shows for one annotation, placed by the map view so that its bottom centre sits
// on the annotation's position. A view with a reuse identifier goes to the map view's reuse pool when
// its annotation is removed. A tap selects the annotation in its map view, which shows the callout
// (title and subtitle) when canShowCallout is on; a tap on a selected one closes it. The callout is a box
// as wide as its lines, the title on one and the subtitle on the next, each ending in "…" when the map
// is too narrow for it. It stands centred over the view and lies wholly inside the map: below the view's
// tip where the map's top edge would cut it, moved sideways where a side would. A draggable view follows
// the finger, and its annotation takes the position it is dragged to.

#include <memory>
#include <string>

#include "platform/map/Annotation.h"
#include "platform/map/Coordinate.h"
#include "platform/ui/View.h"

namespace plat {

class Label;
class MapView;

class AnnotationView : public View {
  public:
    AnnotationView(std::shared_ptr<Annotation> annotation, std::string reuseIdentifier);

    const std::shared_ptr<Annotation>& annotation() const { return annotation_; }
    void setAnnotation(std::shared_ptr<Annotation> annotation);
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }

    bool canShowCallout() const { return canShowCallout_; }
    void setCanShowCallout(bool can) { canShowCallout_ = can; }
    bool isDraggable() const { return draggable_; }
    void setDraggable(bool draggable) { draggable_ = draggable; }

    // The callout shown after a tap; hidden again by the next tap or a new annotation.
    bool isCalloutShown() const;
    // The title and, on a line of its own, the subtitle shown; "" when closed.
    std::string calloutText() const;
    void setCalloutShown(bool shown);

    bool isDragging() const { return dragging_; }

    // Moves the callout along with the view.
    void setFrame(const Rect& frame) override;

    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;

  private:
    MapView* mapView() const;
    void placeCallout();

    std::shared_ptr<Annotation> annotation_;
    std::string reuseIdentifier_;
    bool canShowCallout_ = false;
    bool draggable_ = false;
    std::shared_ptr<View> callout_;
    std::shared_ptr<Label> calloutTitle_;
    std::shared_ptr<Label> calloutSubtitle_;
    // The touch in progress: where it went down and where the view's tip was then (map coordinates).
    Point touchStart_;
    Point tipAtStart_;
    Coordinate coordinateAtStart_;
    bool wandered_ = false;  // moved past a tap's reach
    bool dragging_ = false;
};

}  // namespace plat
