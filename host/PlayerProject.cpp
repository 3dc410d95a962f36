/*
 * Turns a player object into a project file and back. Opening reads the framed project, feeds its
 * record to a newly created object and then hands over the frame's id and bounds; saving gathers
 * the same three parts into a CProject for WriteProjectFile. Failures come out as CHostError, and
 * archive or memory exceptions raised while loading are reworded to name the project.
 */
#include "PlayerProject.h"

#include "Archive.h"
#include "HostError.h"

#include <filesystem>

std::vector<BYTE> StoreRecord(CKyvaneExtension& object) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        object.Serialize(ar);
        // Closed before Detach because an archive buffers its output: bytes not yet flushed would
        // be missing from the record.
        ar.Close();
    }
    return file.Detach();
}

// Serialize fills the object directly, so a throw can leave it partly loaded; OpenProject then
// never returns it.
void LoadRecord(CKyvaneExtension& object, const std::vector<BYTE>& record, const std::string& name) {
    CMemFile file(record.data(), record.size());
    ULONGLONG left = 0;
    try {
        CArchive ar(&file, CArchive::load);
        object.Serialize(ar);
        if (!ar.GetRemainingLength(left)) {
            left = 0;
        }
        ar.Abort();
    } catch (const CArchiveException& e) {
        throw CHostError(name + ": corrupted player record (" +
                         (e.m_cause == CArchiveException::endOfFile ? std::string("it ends too early")
                                                                    : std::string(e.what())) +
                         ")");
    } catch (const CMemoryException&) {
        throw CHostError(name + ": corrupted player record (it asks for more memory than there is)");
    } catch (const std::bad_alloc&) {
        throw CHostError(name + ": corrupted player record (it asks for more memory than there is)");
    } catch (const CException& e) {
        throw CHostError(name + ": corrupted player record (" + e.what() + ")");
    }
    if (left != 0) {
        throw CHostError(name + ": corrupted player record (" + std::to_string(left) +
                         " bytes after its end)");
    }
}

void LockProject(CFileLock& lock, const std::string& path) {
    if (std::string error = lock.Lock(path); !error.empty()) {
        throw CHostError(error);
    }
}

CExtensionPtr OpenProject(const std::string& path) {
    CProject project = ReadProjectFile(path);
    CExtensionPtr object = PlayerModule().CreateObject();
    LoadRecord(*object, project.record, path);
    // Done after loading, so the frame's id and bounds are applied last.
    object->SetID(project.id);
    object->Move(&project.bounds);
    return object;
}

void SaveProject(const std::string& path, CKyvaneExtension& object) {
    CProject project;
    project.id = object.id;
    project.bounds = object.bounds;
    project.record = StoreRecord(object);
    WriteProjectFile(path, project);
}

void SaveNewProject(const std::string& path, CKyvaneExtension& object) {
    int width = 0;
    int height = 0;
    object.GetMinimumSize(width, height);
    RECT bounds{0, 0, width, height};
    // SaveProject copies object.bounds, so the move has to come first.
    object.Move(&bounds);
    SaveProject(path, object);
}

void RequireNewFile(const std::string& path, bool force) {
    std::error_code error;
    // symlink_status looks at the link itself, so a dangling link also counts as existing.
    if (!force && std::filesystem::exists(std::filesystem::symlink_status(path, error))) {
        throw CHostError(path + ": already exists (use --force to replace it)");
    }
}
