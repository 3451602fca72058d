#pragma once
// A shared list of events that test screens and delegates append to, so a test can compare the order.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ViewController.h"

namespace uitest_support {

using Journal = std::shared_ptr<std::vector<std::string>>;

inline Journal makeJournal() { return std::make_shared<std::vector<std::string>>(); }

// A screen that writes its life-cycle calls to the journal as "<name> <call>".
class RecordingScreen : public plat::ViewController {
  public:
    // No interface file: a plain view.
    RecordingScreen(std::string name, Journal journal)
        : plat::ViewController(std::string{}), name_(std::move(name)), journal_(std::move(journal)) {
        setTitle(name_);
    }
    // The interface file named after the (derived) class.
    struct NamedAfterClass {};
    RecordingScreen(std::string name, Journal journal, NamedAfterClass)
        : name_(std::move(name)), journal_(std::move(journal)) {
        setTitle(name_);
    }
    void viewDidLoad() override { note("load"); }
    void viewWillAppear(bool) override { note("willAppear"); }
    void viewDidAppear(bool) override { note("didAppear"); }
    void viewWillDisappear(bool) override { note("willDisappear"); }
    void viewDidDisappear(bool) override { note("didDisappear"); }
    const std::string& name() const { return name_; }

  protected:
    void note(const std::string& what) { journal_->push_back(name_ + " " + what); }

  private:
    std::string name_;
    Journal journal_;
};

}  // namespace uitest_support
