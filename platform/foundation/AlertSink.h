#pragma once
// How layers below the user interface ask for an alert. The user-interface layer installs a presenter
// that shows a real alert view; until then each request is recorded so it can be read back.

#include <functional>
#include <string>
#include <vector>

namespace plat {

struct AlertRequest {
    std::string title;
    std::string message;
    std::string cancelButton;  // "" for an alert without buttons
};

class AlertSink {
  public:
    using Presenter = std::function<void(const AlertRequest&)>;

    static void show(AlertRequest request);
    // Installs the presenter; an empty one goes back to recording. Returns the previous presenter.
    static Presenter setPresenter(Presenter presenter);
    // Requests made while no presenter was installed, oldest first.
    static std::vector<AlertRequest> recorded();
    static void clearRecorded();
};

}  // namespace plat
