#pragma once
// An interface file: Bund.bundle/nibs/<name>.json in the resource folder, a JSON description of a view
// tree (format: NIB_FORMAT.md). Instantiating it makes the views through the ClassRegistry, sets their
// attributes, binds outlets to the owner by name, wires actions by selector text and calls awakeFromNib.
// Without an owner, outlets and actions go to the root object when it is a NibOwner (a table cell).

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace plat {

class NibOwner;
class Object;
class View;

// A screen or a row whose code relies on its interface file could not have it: the file is missing, is
// no interface file, or the loader refused it. what() names the file and says why, in one line.
//
// The one failure that crosses the layers as an exception, on purpose: it rises from deep in view
// loading (view(), a table asking for a row) through screen code that has no way to hand a value back,
// and nothing in between can do anything but stop. Thrown by Nib::required and instantiateRequired, by
// TableView and by the shell's cell helpers on top of them; never logged where it is thrown. Caught only
// by main (the window and screenshot runs) and by the automation driver (which answers the command with
// it and reads no further line); each says it in one line on standard error, and the run ends with
// status 1.
class InterfaceFileError : public std::runtime_error {
  public:
    InterfaceFileError(std::filesystem::path file, const std::string& why);
    const std::filesystem::path& file() const { return file_; }

  private:
    std::filesystem::path file_;
};

class Nib {
  public:
    // The parsed file, cached by name; nullptr (logged) when it is missing or not valid JSON.
    static std::shared_ptr<Nib> nibWithNibName(const std::string& name);
    // The same for a file the caller cannot do without: InterfaceFileError in place of nullptr (not
    // logged).
    static std::shared_ptr<Nib> required(const std::string& name);
    static bool exists(const std::string& name);
    // Folder of the interface files: <resources>/Bund.bundle/nibs unless set ("" = back to that).
    static void setDirectory(std::filesystem::path dir);
    static std::filesystem::path directory();
    // The file of the interface named name, there or not.
    static std::filesystem::path fileFor(const std::string& name);
    // Forgets parsed files (tests that write files at run time).
    static void clearCache();

    const std::string& name() const { return name_; }

    // Makes the tree. owner is the object outlets and actions bind to (may be nullptr). Returns the
    // root view, or nullptr (logged) when a class is unknown, the root is not a view, or an outlet the
    // owner binds is left empty or offered a view of the wrong class.
    std::shared_ptr<View> instantiate(NibOwner* owner) const;
    // The same where the owner is a plat::Object, so "owner" connections can reach its interfaces
    // and actions keep it alive while they run.
    std::shared_ptr<View> instantiate(NibOwner* owner, Object* ownerObject) const;
    // The same for a tree the caller cannot do without: InterfaceFileError (the file and the reasons
    // it was refused) in place of nullptr, not logged.
    std::shared_ptr<View> instantiateRequired(NibOwner* owner) const;
    std::shared_ptr<View> instantiateRequired(NibOwner* owner, Object* ownerObject) const;
    // The file this was read from.
    const std::filesystem::path& path() const { return path_; }

    ~Nib();
    Nib(std::string name, std::shared_ptr<const void> document, std::filesystem::path path = {});

  private:
    // The tree, or nullptr with the reasons in *refusal.
    std::shared_ptr<View> make(NibOwner* owner, Object* ownerObject, std::string* refusal) const;
    // The parsed file, or nullptr with the reason in *why.
    static std::shared_ptr<Nib> read(const std::string& name, std::string* why);

    std::string name_;
    std::filesystem::path path_;
    std::shared_ptr<const void> document_;  // nlohmann::ordered_json, kept out of this header
};

}  // namespace plat
