#pragma once
// Move-only owners of Windows resources: each closes what it holds exactly once.
#include <windows.h>
#include <objbase.h>
#include <shtypes.h>

#include <utility>

namespace devudo {

template <typename Traits>
class UniqueResource {
public:
    using Type = typename Traits::Type;
    UniqueResource() = default;
    explicit UniqueResource(Type value) : value_(value) {}
    ~UniqueResource() { Reset(); }
    UniqueResource(const UniqueResource&) = delete;
    UniqueResource& operator=(const UniqueResource&) = delete;
    UniqueResource(UniqueResource&& other) noexcept : value_(other.Release()) {}
    UniqueResource& operator=(UniqueResource&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }

    Type Get() const { return value_; }
    bool Valid() const { return Traits::Valid(value_); }
    explicit operator bool() const { return Valid(); }
    Type Release() { return std::exchange(value_, Traits::Invalid()); }
    void Reset(Type value = Traits::Invalid()) {
        if (Traits::Valid(value_)) Traits::Close(value_);
        value_ = value;
    }
    // For out-parameters: frees what is held and hands out the slot.
    Type* Receive() {
        Reset();
        return &value_;
    }

private:
    Type value_ = Traits::Invalid();
};

struct HandleTraits {
    using Type = HANDLE;
    static Type Invalid() { return INVALID_HANDLE_VALUE; }
    static bool Valid(Type h) { return h != INVALID_HANDLE_VALUE && h != nullptr; }
    static void Close(Type h) { CloseHandle(h); }
};
struct FindHandleTraits {
    using Type = HANDLE;
    static Type Invalid() { return INVALID_HANDLE_VALUE; }
    static bool Valid(Type h) { return h != INVALID_HANDLE_VALUE && h != nullptr; }
    static void Close(Type h) { FindClose(h); }
};
struct RegKeyTraits {
    using Type = HKEY;
    static Type Invalid() { return nullptr; }
    static bool Valid(Type h) { return h != nullptr; }
    static void Close(Type h) { RegCloseKey(h); }
};
struct GlobalTraits {
    using Type = HGLOBAL;
    static Type Invalid() { return nullptr; }
    static bool Valid(Type h) { return h != nullptr; }
    static void Close(Type h) { GlobalFree(h); }
};
struct GdiObjectTraits {
    using Type = HGDIOBJ;
    static Type Invalid() { return nullptr; }
    static bool Valid(Type h) { return h != nullptr; }
    static void Close(Type h) { DeleteObject(h); }
};
struct MemoryDCTraits {
    using Type = HDC;
    static Type Invalid() { return nullptr; }
    static bool Valid(Type h) { return h != nullptr; }
    static void Close(Type h) { DeleteDC(h); }
};
// Item identifier lists the shell hands out are COM task memory (as ILFree frees them).
struct ItemListTraits {
    using Type = PIDLIST_ABSOLUTE;
    static Type Invalid() { return nullptr; }
    static bool Valid(Type h) { return h != nullptr; }
    static void Close(Type h) { CoTaskMemFree(h); }
};
struct LocalMemoryTraits {
    using Type = HLOCAL;
    static Type Invalid() { return nullptr; }
    static bool Valid(Type h) { return h != nullptr; }
    static void Close(Type h) { LocalFree(h); }
};

using UniqueHandle = UniqueResource<HandleTraits>;
using UniqueFindHandle = UniqueResource<FindHandleTraits>;
using UniqueRegKey = UniqueResource<RegKeyTraits>;
using UniqueGlobal = UniqueResource<GlobalTraits>;
using UniqueGdiObject = UniqueResource<GdiObjectTraits>;
// CreateCompatibleDC's device contexts.
using UniqueMemoryDC = UniqueResource<MemoryDCTraits>;
using UniqueItemList = UniqueResource<ItemListTraits>;
// Blocks the system allocated for the caller (CommandLineToArgvW, FormatMessage).
using UniqueLocalMemory = UniqueResource<LocalMemoryTraits>;

// A window's device context from GetDC (a null window: the screen's), given
// back with ReleaseDC to the same window.
class WindowDC {
public:
    explicit WindowDC(HWND window) : window_(window), dc_(GetDC(window)) {}
    ~WindowDC() { Reset(); }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    WindowDC(WindowDC&& other) noexcept : window_(other.window_), dc_(std::exchange(other.dc_, nullptr)) {}
    WindowDC& operator=(WindowDC&& other) noexcept {
        if (this != &other) {
            Reset();
            window_ = other.window_;
            dc_ = std::exchange(other.dc_, nullptr);
        }
        return *this;
    }
    HDC Get() const { return dc_; }

private:
    void Reset() {
        if (dc_ != nullptr) ReleaseDC(window_, std::exchange(dc_, nullptr));
    }
    HWND window_;
    HDC dc_;
};

// The painting of one WM_PAINT: BeginPaint, and EndPaint even when drawing throws.
class PaintDC {
public:
    explicit PaintDC(HWND window) : window_(window), paint_(), dc_(BeginPaint(window, &paint_)) {}
    ~PaintDC() { End(); }
    PaintDC(const PaintDC&) = delete;
    PaintDC& operator=(const PaintDC&) = delete;
    PaintDC(PaintDC&& other) noexcept
        : window_(other.window_), paint_(other.paint_), dc_(std::exchange(other.dc_, nullptr)) {}
    PaintDC& operator=(PaintDC&& other) noexcept {
        if (this != &other) {
            End();
            window_ = other.window_;
            paint_ = other.paint_;
            dc_ = std::exchange(other.dc_, nullptr);
        }
        return *this;
    }
    HDC Get() const { return dc_; }

private:
    void End() {
        if (dc_ != nullptr) {
            dc_ = nullptr;
            EndPaint(window_, &paint_);
        }
    }
    HWND window_;
    PAINTSTRUCT paint_;
    HDC dc_;
};

// An object selected into a device context for a while; the object it
// replaced goes back in when the owner ends, so the context never keeps a
// font or bitmap that is about to be deleted. Declare it after the owner of
// the context, so it ends first.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
    ~SelectedObject() { Restore(); }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;
    SelectedObject(SelectedObject&& other) noexcept
        : dc_(std::exchange(other.dc_, nullptr)), previous_(std::exchange(other.previous_, nullptr)) {}
    SelectedObject& operator=(SelectedObject&& other) noexcept {
        if (this != &other) {
            Restore();
            dc_ = std::exchange(other.dc_, nullptr);
            previous_ = std::exchange(other.previous_, nullptr);
        }
        return *this;
    }

private:
    void Restore() {
        // A failed selection (null, or HGDI_ERROR for a region) replaced nothing.
        if (dc_ != nullptr && previous_ != nullptr && previous_ != HGDI_ERROR) SelectObject(dc_, previous_);
        dc_ = nullptr;
        previous_ = nullptr;
    }
    HDC dc_;
    HGDIOBJ previous_;
};

// A movable global memory block locked for direct access, unlocked again when
// the owner ends. Data() is null when the lock failed.
class LockedGlobal {
public:
    explicit LockedGlobal(HGLOBAL block) : block_(block), data_(GlobalLock(block)) {}
    ~LockedGlobal() { Unlock(); }
    LockedGlobal(const LockedGlobal&) = delete;
    LockedGlobal& operator=(const LockedGlobal&) = delete;
    LockedGlobal(LockedGlobal&& other) noexcept
        : block_(other.block_), data_(std::exchange(other.data_, nullptr)) {}
    LockedGlobal& operator=(LockedGlobal&& other) noexcept {
        if (this != &other) {
            Unlock();
            block_ = other.block_;
            data_ = std::exchange(other.data_, nullptr);
        }
        return *this;
    }
    void* Data() const { return data_; }

private:
    void Unlock() {
        if (std::exchange(data_, nullptr) != nullptr) GlobalUnlock(block_);
    }
    HGLOBAL block_;
    void* data_;
};

// The process's attachment to another process's console (AttachConsole); only
// an attachment that was made is given up again (FreeConsole).
class ConsoleAttachment {
public:
    ConsoleAttachment() = default;
    explicit ConsoleAttachment(DWORD processId) : attached_(AttachConsole(processId) != FALSE) {}
    ~ConsoleAttachment() { Detach(); }
    ConsoleAttachment(const ConsoleAttachment&) = delete;
    ConsoleAttachment& operator=(const ConsoleAttachment&) = delete;
    ConsoleAttachment(ConsoleAttachment&& other) noexcept : attached_(std::exchange(other.attached_, false)) {}
    ConsoleAttachment& operator=(ConsoleAttachment&& other) noexcept {
        if (this != &other) {
            Detach();
            attached_ = std::exchange(other.attached_, false);
        }
        return *this;
    }
    bool Attached() const { return attached_; }

private:
    void Detach() {
        if (std::exchange(attached_, false)) FreeConsole();
    }
    bool attached_ = false;
};

// A COM interface pointer that releases what it holds.
template <typename T>
class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr() { Reset(); }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ComPtr(ComPtr&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
    ComPtr& operator=(ComPtr&& other) noexcept {
        if (this != &other) {
            Reset();
            ptr_ = std::exchange(other.ptr_, nullptr);
        }
        return *this;
    }
    T* Get() const { return ptr_; }
    T* operator->() const { return ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }
    void Reset() {
        if (ptr_ != nullptr) std::exchange(ptr_, nullptr)->Release();
    }
    // For out-parameters of QueryInterface/CoCreateInstance.
    void** ReceiveVoid() {
        Reset();
        return reinterpret_cast<void**>(&ptr_);
    }

private:
    T* ptr_ = nullptr;
};

// Initialises COM for this thread and uninitialises only what it initialised.
class ComInitialization {
public:
    ComInitialization() : result_(CoInitialize(nullptr)) {}
    ~ComInitialization() {
        if (SUCCEEDED(result_)) CoUninitialize();
    }
    ComInitialization(const ComInitialization&) = delete;
    ComInitialization& operator=(const ComInitialization&) = delete;
    bool Succeeded() const { return SUCCEEDED(result_); }

private:
    HRESULT result_;
};

}  // namespace devudo
