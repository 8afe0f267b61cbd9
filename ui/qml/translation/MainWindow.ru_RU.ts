<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>CapturedFrameRecorder</name>
    <message><source>Shot refused: %1 pictures are still being written. Capture again in a moment</source><translation>Кадр не снят: ещё записывается кадров: %1. Снимите снова чуть позже</translation></message>
    <message><source>The picture %1 could not be written (%2). Its frame is marked as missing and is left out of the project file</source><translation>Не удалось записать изображение %1 (%2). Кадр отмечен как отсутствующий и не сохраняется в файле проекта</translation></message>
    <message><source>The thumbnail %1 could not be written (%2)</source><translation>Не удалось записать миниатюру %1 (%2)</translation></message>
    <message><source>the camera was disconnected</source><translation>камера отключилась</translation></message>
    <message><source>unknown error</source><translation>неизвестная ошибка</translation></message>
</context>
<context>
    <name>WebCamLiveViewThread</name>
    <message><source>Too many pictures are waiting to be written. Please wait</source><translation>Слишком много кадров ждут записи. Подождите</translation></message>
</context>
<context>
    <name>MainWindow</name>
    <message><source>DSLR</source><translation>Зеркальная камера</translation></message>
    <message><source>Webcam</source><translation>Веб-камера</translation></message>
    <message><source>Video Capture Device</source><translation>Устройство видеозахвата</translation></message>
    <message><source>Preview</source><translation>Просмотр</translation></message>
    <message><source>User Docs</source><translation>Документация</translation></message>
    <message><source>Video Player</source><translation>Видеопроигрыватель</translation></message>
    <message><source>Lightbox</source><translation>Световой стол</translation></message>
    <message><source>Main View</source><translation>Основной вид</translation></message>
    <message><source>Live View Scopes</source><translation>Осциллографы живого изображения</translation></message>
    <message><source>Projects cannot be opened by this build yet: %1</source><translation>Эта сборка пока не открывает проекты: %1</translation></message>
</context>
</TS>
