#pragma once
// The row of the menu lists (tools, me tab). Its look comes from the interface file named after the class;
// fill() shows a menu entry. The reuse identifier is the class name.

#include <memory>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "shell/FittedTableViewCell.h"

class ToolsTableViewCell : public FittedTableViewCell {
  public:
    static constexpr char kIdentifier[] = "ToolsTableViewCell";

    ToolsTableViewCell();

    // The entry's icon (an image resource name) and its name.
    void fill(const std::string& imageName, const std::string& name);

    const std::shared_ptr<plat::Label>& name() const { return name_; }
    const std::shared_ptr<plat::ImageView>& imageName() const { return imageName_; }

  private:
    std::shared_ptr<plat::Label> name_;
    std::shared_ptr<plat::ImageView> imageName_;
};
