#pragma once

// Android permissions as the Java side numbers them; lists travel as the decimal codes joined by ",".
enum AndroidPermission : int {
    AndroidPermissionCamera = 1,
    AndroidPermissionRecordAudio = 2,
    AndroidPermissionReadExternalStorage = 3,
    AndroidPermissionWriteExternalStorage = 4,
    AndroidPermissionAccessFineLocation = 5,
    AndroidPermissionReadPhoneState = 6,
};
