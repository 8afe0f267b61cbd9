<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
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
