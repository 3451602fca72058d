#include "platform/map/AnnotationView.h"

#include "platform/ui/Label.h"

namespace plat {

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

void AnnotationView::touchesEnded(const Touch&) {
    if (canShowCallout_) setCalloutShown(!isCalloutShown());
}

}  // namespace plat
