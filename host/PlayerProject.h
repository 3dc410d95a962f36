#pragma once
// A player object living in a project file: created through the module, loaded from the
// record, set up as a host does (SetID, Move), and stored back.

#include "ModuleLoader.h"
#include "Project.h"
#include "SafeFile.h"

#include <string>
#include <vector>

// The record a storing Serialize writes.
std::vector<BYTE> StoreRecord(CKyvaneExtension& object);
// Loads a record into the object. Throws CHostError "NAME: corrupted ..." when the record is
// short or bad, or leaves bytes unread.
void LoadRecord(CKyvaneExtension& object, const std::vector<BYTE>& record, const std::string& name);

// Takes the exclusive lock of a read-modify-write on the project (nothing when it is missing).
void LockProject(CFileLock& lock, const std::string& path);
// A new object from the project file's record, with the frame's id and bounds handed over.
CExtensionPtr OpenProject(const std::string& path);
// Frames the object's id, bounds and record and saves the file atomically.
void SaveProject(const std::string& path, CKyvaneExtension& object);

// Places the object at its minimum size, as a host places a new object, and saves it as a new
// project file.
void SaveNewProject(const std::string& path, CKyvaneExtension& object);

// Refuses (CHostError) to replace an existing file unless `force`.
void RequireNewFile(const std::string& path, bool force);
