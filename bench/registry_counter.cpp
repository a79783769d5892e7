#include "registry_counter.h"

namespace bench {
namespace {

TCallCounts counts;

const scan::TRegistryApi& System() { return scan::SystemRegistryApi(); }

LSTATUS WINAPI OpenKeyEx(HKEY key, LPCWSTR sub, DWORD options, REGSAM access, PHKEY result) {
    ++counts.Opens;
    return System().OpenKeyEx(key, sub, options, access, result);
}

LSTATUS WINAPI QueryInfoKey(HKEY key, LPWSTR cls, LPDWORD clsLength, LPDWORD reserved,
                            LPDWORD subKeys, LPDWORD maxSubKey, LPDWORD maxClass, LPDWORD values,
                            LPDWORD maxValueName, LPDWORD maxData, LPDWORD security,
                            PFILETIME written) {
    ++counts.Infos;
    return System().QueryInfoKey(key, cls, clsLength, reserved, subKeys, maxSubKey, maxClass,
                                 values, maxValueName, maxData, security, written);
}

LSTATUS WINAPI EnumKeyEx(HKEY key, DWORD index, LPWSTR name, LPDWORD nameLength, LPDWORD reserved,
                         LPWSTR cls, LPDWORD clsLength, PFILETIME written) {
    ++counts.KeyEnums;
    return System().EnumKeyEx(key, index, name, nameLength, reserved, cls, clsLength, written);
}

LSTATUS WINAPI EnumValue(HKEY key, DWORD index, LPWSTR name, LPDWORD nameLength, LPDWORD reserved,
                         LPDWORD type, LPBYTE data, LPDWORD size) {
    ++counts.ValueEnums;
    return System().EnumValue(key, index, name, nameLength, reserved, type, data, size);
}

LSTATUS WINAPI QueryValueEx(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                            LPDWORD size) {
    ++counts.ValueReads;
    return System().QueryValueEx(key, name, reserved, type, data, size);
}

LSTATUS WINAPI DeleteValue(HKEY key, LPCWSTR name) {
    ++counts.Deletes;
    return System().DeleteValue(key, name);
}

LSTATUS WINAPI CreateKeyEx(HKEY key, LPCWSTR sub, DWORD reserved, LPWSTR cls, DWORD options,
                           REGSAM access, const LPSECURITY_ATTRIBUTES security, PHKEY result,
                           LPDWORD disposition) {
    ++counts.Writes;
    return System().CreateKeyEx(key, sub, reserved, cls, options, access, security, result,
                                disposition);
}

LSTATUS WINAPI SetValueEx(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data,
                          DWORD size) {
    ++counts.Writes;
    return System().SetValueEx(key, name, reserved, type, data, size);
}

NTSTATUS NTAPI QueryValueKey(HANDLE key, PUNICODE_STRING name, ULONG infoClass, PVOID info,
                             ULONG length, PULONG resultLength) {
    ++counts.ValueReads;
    return System().QueryValueKey(key, name, infoClass, info, length, resultLength);
}

NTSTATUS NTAPI NativeOpenKeyEx(PHANDLE key, ACCESS_MASK access, POBJECT_ATTRIBUTES attributes,
                               ULONG options) {
    ++counts.Opens;
    return System().NativeOpenKeyEx(key, access, attributes, options);
}

NTSTATUS NTAPI EnumerateKey(HANDLE key, ULONG index, ULONG infoClass, PVOID info, ULONG length,
                            PULONG resultLength) {
    ++counts.KeyEnums;
    return System().EnumerateKey(key, index, infoClass, info, length, resultLength);
}

}  // namespace

const scan::TRegistryApi& CountingRegistryApi() {
    static const scan::TRegistryApi api{OpenKeyEx,
                                        QueryInfoKey,
                                        EnumKeyEx,
                                        EnumValue,
                                        QueryValueEx,
                                        DeleteValue,
                                        System().QueryValueKey ? QueryValueKey : nullptr,
                                        System().NativeOpenKeyEx ? NativeOpenKeyEx : nullptr,
                                        System().EnumerateKey ? EnumerateKey : nullptr,
                                        CreateKeyEx,
                                        SetValueEx};
    return api;
}

TCallCounts& CallCounts() { return counts; }

}  // namespace bench
